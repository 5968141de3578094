// The scene's object lists: singly linked, in file order, owning their
// objects. Each object carries its own `next` link, so scene code can walk a
// list from `first` or with a range-for.
#pragma once

#include <cstdint>
#include <memory>

namespace qm {

template <class T>
class ObjectList {
  public:
    ObjectList() = default;
    ~ObjectList() { clear(); }
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    // Appends the object at the end of the list; the list owns it from here.
    T* append(std::unique_ptr<T> object) {
        T* added = object.release();
        added->next = nullptr;
        if (last)
            last->next = added;
        else
            first = added;
        last = added;
        ++count;
        return added;
    }

    // Destroys every object, front to back (no recursion on long lists).
    void clear() {
        for (T* object = first; object;) {
            T* next = object->next;
            delete object;
            object = next;
        }
        first = last = nullptr;
        count = 0;
    }

    // The n-th object counting from 0, or null past the end.
    T* at(uint32_t n) const {
        T* object = first;
        for (; object && n > 0; --n)
            object = object->next;
        return object;
    }

    class Iterator {
      public:
        explicit Iterator(T* at) : object(at) {}
        T& operator*() const { return *object; }
        T* operator->() const { return object; }
        Iterator& operator++() {
            object = object->next;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

      private:
        T* object;
    };
    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return Iterator(nullptr); }

    T* first = nullptr;
    T* last = nullptr;
    uint32_t count = 0;
};

}  // namespace qm

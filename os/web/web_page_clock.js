// The program's clock in a web page: the page's own (Module.qmNow), which
// stands still while the page is away (in the back/forward cache, or frozen)
// so that the demo goes on from where it was, with the music. Every timer
// of the program reads it (the steady clock, emscripten_get_now). Without
// the page's clock it is performance.now().
mergeInto(LibraryManager.library, {
  emscripten_get_now: function() {
    return Module['qmNow'] ? Module['qmNow']() : performance.now();
  },
});

// The modal dialog over SDL2, an OpenGL 3.3 core context of its own and
// Dear ImGui. ImGui gives the input handling and the drop-down popups; the
// controls themselves are painted here pixel by pixel in the grey 3D style:
// light top-left and dark bottom-right edges, white fields, a navy
// highlight.
#include "os/dialog_window.h"
#include "os/sdl_keys.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace qm {

namespace {

// Colours of the classic desktop scheme.
constexpr ImU32 grey(int v) {
    return IM_COL32(v, v, v, 255);
}
// On a raised edge, highlight and light face the upper left, dark shadow and shadow the lower
// right; a sunken edge swaps the sides.
constexpr ImU32 kFace = grey(192);
constexpr ImU32 kLight = grey(223);
constexpr ImU32 kHighlight = grey(255);
constexpr ImU32 kShadow = grey(128);
constexpr ImU32 kDarkShadow = grey(0);
constexpr ImU32 kText = grey(0);
constexpr ImU32 kWindow = grey(255);
constexpr ImU32 kSelection = IM_COL32(0, 0, 128, 255);

// The dialog font: a sans face whose average letter is 6 pixels wide and
// whose cell is 13 pixels high, the measures of the 8 point face that
// dialogs of the time used at 96 dots per inch.
struct FontFile {
    const char* path;
    float pixels;
};
// Tried in this order by open(); the wider face gets a smaller size to come near the same letter
// width. If neither loads, ImGui's built-in font is used.
const FontFile kFontFiles[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 12.0f},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11.0f},
};

struct Box {
    float x0, y0, x1, y1;
};

// Dialog units to pixels for the font in use: x units are a quarter of the
// average letter width, y units an eighth of the font's height.
struct DialogUnits {
    // These hold until open() stores what measureUnits finds.
    int baseX = 6, baseY = 13;
    // Half the divisor is added to round to nearest: with base 6, 50 units are 302 / 4 = 75
    // pixels.
    int px(int units) const { return (units * baseX + 2) / 4; }
    int py(int units) const { return (units * baseY + 4) / 8; }
    Box box(const DialogControl& c) const {
        // The far edges are converted from the sum, not from a converted width, so neighbours meet
        // without a gap: at base 6, x 7 and width 7 give 11 to 21, and a control at x 14 starts at
        // 21.
        return {float(px(c.x)), float(py(c.y)), float(px(c.x + c.width)),
                float(py(c.y + c.height))};
    }
};

DialogUnits measureUnits(ImFont* font) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The total width of the 52 letters is divided by 52 below, with half of that added first to
    // round: 320 pixels give 346 / 52 = 6.
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0, letters);
    DialogUnits u;
    // Rounded as the window system rounds its average width.
    u.baseX = std::max(1, int((size.x + 26) / 52));
    // ImGui's Descent is negative, so subtracting it gives the full height. The minimum of 1 keeps
    // sizes from collapsing to nothing.
    u.baseY = std::max(1, int(font->Ascent - font->Descent + 0.5f));
    return u;
}

void fill(ImDrawList* dl, float x0, float y0, float x1, float y1, ImU32 c) {
    dl->AddRectFilled({x0, y0}, {x1, y1}, c);
}

// One ring of a 3D edge, one pixel wide.
void ring(ImDrawList* dl, Box b, ImU32 topLeft, ImU32 bottomRight) {
    // The two strips in the topLeft colour stop a pixel short, which leaves the top-right and
    // bottom-left corners to bottomRight.
    fill(dl, b.x0, b.y0, b.x1 - 1, b.y0 + 1, topLeft);
    fill(dl, b.x0, b.y0, b.x0 + 1, b.y1 - 1, topLeft);
    fill(dl, b.x0, b.y1 - 1, b.x1, b.y1, bottomRight);
    fill(dl, b.x1 - 1, b.y0, b.x1, b.y1, bottomRight);
}

Box inset(Box b, float d) {
    return {b.x0 + d, b.y0 + d, b.x1 - d, b.y1 - d};
}

// Raised, sunken and pressed edges are two rings deep, so what lies inside begins at inset 2.
void raised(ImDrawList* dl, Box b) {
    ring(dl, b, kHighlight, kDarkShadow);
    ring(dl, inset(b, 1), kLight, kShadow);
}

void sunken(ImDrawList* dl, Box b) {
    ring(dl, b, kShadow, kHighlight);
    ring(dl, inset(b, 1), kDarkShadow, kLight);
}

// Both sides take the same dark colours, so a held button loses its relief and looks flat.
void pressed(ImDrawList* dl, Box b) {
    ring(dl, b, kDarkShadow, kDarkShadow);
    ring(dl, inset(b, 1), kShadow, kShadow);
}

// A dotted focus rectangle.
void focusRect(ImDrawList* dl, Box b) {
    // Steps of two leave every second pixel unpainted; the dots are one pixel square.
    for (float x = b.x0; x < b.x1; x += 2) {
        fill(dl, x, b.y0, x + 1, b.y0 + 1, kText);
        fill(dl, x, b.y1 - 1, x + 1, b.y1, kText);
    }
    for (float y = b.y0; y < b.y1; y += 2) {
        fill(dl, b.x0, y, b.x0 + 1, y + 1, kText);
        fill(dl, b.x1 - 1, y, b.x1, y + 1, kText);
    }
}

// Text with its '&' marker removed; `mnemonic` is the index of the letter
// to underline (or -1).
std::string stripMnemonic(const std::string& text, int& mnemonic) {
    std::string out;
    mnemonic = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // A marker gives way to the character after it, so "&&" yields a plain '&', and a trailing
        // '&' stays. "Save && E&xit" becomes "Save & Exit" with index 8, the x.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') mnemonic = int(out.size());
        }
        out += text[i];
    }
    return out;
}

// Lower case, to match the key codes handleKey compares with; 0 when the text has no marker. The
// cast keeps tolower defined for bytes above 127.
char mnemonicKey(const std::string& text) {
    int m = -1;
    const std::string plain = stripMnemonic(text, m);
    return m < 0 ? 0 : char(std::tolower(static_cast<unsigned char>(plain[size_t(m)])));
}

// Text at a pixel position; disabled text is grey with a white emboss.
void text(ImDrawList* dl, ImVec2 at, const std::string& label, bool enabled, ImU32 colour = kText) {
    int m = -1;
    const std::string plain = stripMnemonic(label, m);
    // Centred text can land on half a pixel, which would blur the glyphs; the fraction is cut off.
    at = {float(int(at.x)), float(int(at.y))};
    auto draw = [&](ImVec2 p, ImU32 c) {
        dl->AddText(p, c, plain.c_str());
        if (m < 0) return;
        ImFont* font = ImGui::GetFont();
        // The underline runs from the width of the text before the letter to the width including
        // it.
        const float x0 =
            p.x + font->CalcTextSizeA(font->FontSize, 1e9f, 0, plain.c_str(), plain.c_str() + m).x;
        const float x1 =
            p.x +
            font->CalcTextSizeA(font->FontSize, 1e9f, 0, plain.c_str(), plain.c_str() + m + 1).x;
        // Ascent leads from the top of the line to the baseline; the underline lies one pixel
        // under it.
        const float y = p.y + font->Ascent + 1;
        fill(dl, x0, y, x1, y + 1, c);
    };
    if (enabled) {
        draw(at, colour);
    } else {
        // The white copy goes first, one pixel down and right, so the grey text covers it except
        // along its edge.
        draw({at.x + 1, at.y + 1}, kHighlight);
        draw(at, kShadow);
    }
}

// Measured without the marker, as text() draws it, or centred labels would sit off centre.
ImVec2 textSize(const std::string& label) {
    int m = -1;
    return ImGui::CalcTextSize(stripMnemonic(label, m).c_str());
}

// Runs one dialog from window creation to teardown. Keys, window events and ImGui clicks end up in
// the commands queue; run() passes them to the handler after the frame is shown, and the first
// value the handler returns ends the dialog. Checked states and selections are written straight
// into the caller's template. The focus and the dropped-down list are kept here, not in ImGui, as
// indices into dialog.controls, so that list must keep its order while the dialog runs.
class DialogRunner : public DialogRemote {
  public:
    DialogRunner(DialogTemplate& t, const DialogFrameHook& h) : dialog(t), hook(h) {
        try {
            // If open() throws, the destructor does not run, so close() is called here to undo
            // what was already made.
            open();
        } catch (...) {
            close();
            throw;
        }
    }
    ~DialogRunner() { close(); }

    int run(const std::function<std::optional<int>(const DialogCommand&)>& handler) {
        // Starting at -1 and stepping forward makes control 0 the first candidate.
        focus = nextTabStop(-1, +1);
        // Frames still to draw before waiting: a few at the start and after
        // every event, so that a click's press and release both show.
        int settle = 3;
        for (int frame = 0;;) {
            SDL_Event e;
            if (settle <= 0) {
                // Untouched, the dialog waits for input without drawing; a
                // dropped-down list follows the pointer. A script that acts
                // on frames keeps it drawing; one that acts while it is idle
                // is called instead of waiting.
                const bool keepDrawing = openList >= 0 || (hook.afterFrame && !hook.whileIdle);
                bool got = false;
                if (keepDrawing) {
                    got = SDL_WaitEventTimeout(&e, 30) != 0;
                } else if (hook.whileIdle) {
                    // The pass count starts at 1. A key the hook pushes here is picked up by the
                    // wait that follows.
                    hook.whileIdle(++idlePasses, *this);
                    got = SDL_WaitEventTimeout(&e, 5) != 0;
                } else {
                    got = SDL_WaitEvent(&e) != 0;
                }
                if (got) {
                    handleEvent(e);
                    settle = 2;
                } else if (!keepDrawing) {
                    // Nothing happened and nothing moves, so it goes back to waiting without a
                    // frame.
                    continue;
                }
            }
            // Drains what else has queued up, so one frame answers a burst of events.
            while (SDL_PollEvent(&e)) {
                handleEvent(e);
                settle = 2;
            }
            drawFrame();
            --settle;
            // Called before the swap, because readFrame reads the back buffer, whose contents are
            // undefined once swapped.
            if (hook.afterFrame) hook.afterFrame(frame, *this);
            ++frame;
            SDL_GL_SwapWindow(window);
            // The handler sees commands in the order they arose; a returned code ends the dialog
            // at once and drops the rest.
            for (const DialogCommand& c : commands)
                if (std::optional<int> code = handler(c)) return *code;
            // The handler may have changed the controls, so at least one more frame is drawn.
            if (!commands.empty()) settle = std::max(settle, 1);
            commands.clear();
            // A control that lost its enabled state gives the focus on.
            if (focus >= 0 && !isTabStop(dialog.controls[size_t(focus)]))
                focus = nextTabStop(focus, +1);
        }
    }

    void readFrame(std::vector<uint8_t>& rgb, int& width, int& height) override {
        SDL_GL_GetDrawableSize(window, &width, &height);
        std::vector<uint8_t> rows(size_t(width) * size_t(height) * 3);
        // Rows are packed without padding: a width of 101 takes 303 bytes, which the default
        // alignment of 4 would stretch to 304.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        rgb.resize(rows.size());
        const size_t stride = size_t(width) * 3;
        // OpenGL returns the bottom row first; the copy turns the picture so that row 0 is the
        // top.
        for (int y = 0; y < height; ++y)
            std::copy_n(rows.data() + size_t(height - 1 - y) * stride, stride,
                        rgb.data() + size_t(y) * stride);
    }

    void pressKey(Key key, bool shift) override {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        // handleEvent compares the window ID and would otherwise not treat the key as the
        // dialog's.
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sdlKeyOf(key);
        e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
        // Queued like real input, so it takes the same way through handleEvent at the next wait or
        // poll.
        SDL_PushEvent(&e);
    }

  private:
    void open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("no display for the dialog: ") + SDL_GetError());
        // Set at once, so close() gives the subsystem back even when a later step throws.
        videoStarted = true;
        // The size needs the font, and the font needs a context: measure
        // with a throwaway atlas first.
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // the program writes no files of its own
        io.LogFilename = nullptr;
        ImFont* font = nullptr;
        for (const FontFile& file : kFontFiles) {
            // Opened first as a test, because ImGui may assert on a font file it cannot find.
            if (FILE* f = std::fopen(file.path, "rb")) {
                std::fclose(f);
                font = io.Fonts->AddFontFromFileTTF(file.path, file.pixels);
                if (font) break;
            }
        }
        if (!font) font = io.Fonts->AddFontDefault();
        // Glyph widths exist once the atlas is built, and measureUnits needs them before there is
        // a window.
        io.Fonts->Build();
        units = measureUnits(font);
        styleImGui();

        // With 6 x 13 units, a dialog of 200 x 100 becomes 300 x 163 pixels.
        const int w = units.px(dialog.width), h = units.py(dialog.height);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        // Without the resizable flag the user cannot change the size, which suits a layout
        // computed from fixed units.
        window = SDL_CreateWindow(dialog.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
        if (!window)
            throw std::runtime_error(std::string("cannot open the dialog: ") + SDL_GetError());
        if (dialog.icon && !dialog.icon->rgba.empty()) {
            // The surface borrows the template's pixels; SDL makes its own copy for the icon, so
            // the surface can be freed right after.
            SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(dialog.icon->rgba.data()), dialog.icon->width,
                dialog.icon->height, 32, dialog.icon->width * 4, SDL_PIXELFORMAT_RGBA32);
            if (icon) {
                SDL_SetWindowIcon(window, icon);
                SDL_FreeSurface(icon);
            }
        }
        context = SDL_GL_CreateContext(window);
        if (!context)
            throw std::runtime_error(std::string("no OpenGL context for the dialog: ") +
                                     SDL_GetError());
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(1);
        ImGui_ImplSDL2_InitForOpenGL(window, context);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        // Set once both backends have started; close() shuts them down on this flag.
        backends = true;
        uploadPictures();
        // The demo's window hides the cursor; the dialog needs it.
        cursorWas = SDL_ShowCursor(SDL_QUERY);
        // The earlier state was read first, so close() can restore it.
        SDL_ShowCursor(SDL_ENABLE);
        SDL_RaiseWindow(window);
    }

    // Serves the destructor and a failed open(), so it checks which parts exist. The order
    // matters: the textures and the backends' GL objects need a live, current context, the ImGui
    // context has to outlive its backends, the window goes after its GL context, and the video
    // subsystem goes last.
    void close() {
        if (window && context) SDL_GL_MakeCurrent(window, context);
        for (auto& [picture, texture] : textures)
            glDeleteTextures(1, &texture);
        textures.clear();
        if (backends) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
        // -1 means open() stopped before it read the cursor state.
        if (cursorWas >= 0) SDL_ShowCursor(cursorWas);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL counts the starts of a subsystem, so this undoes the dialog's own and leaves video
        // running for whoever else started it.
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void styleImGui() {
        ImGuiStyle& s = ImGui::GetStyle();
        // No padding or spacing: positions count from the window's corner, and list rows stack
        // without gaps.
        s.WindowPadding = {0, 0};
        s.WindowRounding = s.PopupRounding = s.FrameRounding = s.ScrollbarRounding = 0;
        s.GrabRounding = 0;
        s.WindowBorderSize = 0;
        s.PopupBorderSize = 1;
        s.ItemSpacing = {0, 0};
        s.ScrollbarSize = 16;
        s.AntiAliasedLines = s.AntiAliasedFill = false;
        ImVec4* c = s.Colors;
        c[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(kFace);
        c[ImGuiCol_PopupBg] = ImGui::ColorConvertU32ToFloat4(kWindow);
        c[ImGuiCol_Border] = ImGui::ColorConvertU32ToFloat4(kDarkShadow);
        c[ImGuiCol_Text] = ImGui::ColorConvertU32ToFloat4(kText);
        c[ImGuiCol_ScrollbarBg] = ImGui::ColorConvertU32ToFloat4(kLight);
        c[ImGuiCol_ScrollbarGrab] = ImGui::ColorConvertU32ToFloat4(kFace);
        c[ImGuiCol_ScrollbarGrabHovered] = ImGui::ColorConvertU32ToFloat4(kFace);
        c[ImGuiCol_ScrollbarGrabActive] = ImGui::ColorConvertU32ToFloat4(kShadow);
        // Transparent, because drawComboBox paints the lit row itself and ImGui's own highlight
        // would show beside it.
        c[ImGuiCol_Header] = c[ImGuiCol_HeaderHovered] = c[ImGuiCol_HeaderActive] = {0, 0, 0, 0};
    }

    void uploadPictures() {
        for (const DialogControl& c : dialog.controls) {
            const DialogImage* p = c.picture;
            // Controls that share a picture share its texture. A picture without pixels gets none,
            // and drawPicture fills its place with grey.
            if (!p || p->rgba.empty() || textures.count(p)) continue;
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            // There is a single level; the default minifying filter expects mipmaps and would
            // leave the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, p->rgba.data());
            textures[p] = texture;
        }
    }

    DialogControl* defaultButton() {
        for (DialogControl& c : dialog.controls)
            if (c.kind == DialogControlKind::DefaultButton) return &c;
        return nullptr;
    }

    void press(const DialogControl& c) {
        // Disabled controls are filtered here, for mouse and keyboard alike. The command waits in
        // the queue until run() has shown the frame.
        if (c.enabled) commands.push_back({c.id, DialogNotification::Clicked, -1});
    }

    void handleEvent(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            // Closing is a request like the others: the handler decides whether the dialog ends.
            commands.push_back({kDialogCancel});
            return;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window) &&
            e.window.event == SDL_WINDOWEVENT_CLOSE) {
            commands.push_back({kDialogCancel});
            return;
        }
        if (e.type == SDL_KEYDOWN && e.key.windowID == SDL_GetWindowID(window)) {
            // Repeats count for moving the focus or a selection; a held Space would otherwise flip
            // a check box over and over.
            if (e.key.repeat && e.key.keysym.sym != SDLK_UP && e.key.keysym.sym != SDLK_DOWN &&
                e.key.keysym.sym != SDLK_TAB)
                return;
            // A key used here is kept from ImGui, so it does not act twice.
            if (handleKey(e.key.keysym.sym, e.key.keysym.mod)) return;
        }
        ImGui_ImplSDL2_ProcessEvent(&e);
    }

    static bool isTabStop(const DialogControl& c) {
        using K = DialogControlKind;
        // Labels, pictures and disabled controls cannot hold the focus.
        return c.enabled && (c.kind == K::PushButton || c.kind == K::DefaultButton ||
                             c.kind == K::CheckBox || c.kind == K::ComboBox);
    }

    // The next tab stop after `from` in that direction, round the end; -1
    // when there is none.
    int nextTabStop(int from, int step) const {
        const int n = int(dialog.controls.size());
        // k goes up to n, so the starting control is tried last and a lone tab stop finds itself.
        // With no controls the loop does not run, which also avoids a remainder by zero.
        for (int k = 1; k <= n; ++k) {
            // The added n handles steps backwards: with n = 5, from 0 and step -1, -1 % 5 is -1
            // and the index becomes 4.
            const int i = ((from + step * k) % n + n) % n;
            if (isTabStop(dialog.controls[size_t(i)])) return i;
        }
        return -1;
    }

    // Moves a list's selection by `step` items and says so.
    void stepSelection(DialogControl& c, int step) {
        const int count = int(c.items.size());
        if (count == 0) return;
        // With nothing selected (-1), either direction lands on item 0. At the ends the clamp
        // gives the same item again, and no command is sent.
        const int next = std::clamp(c.selected + step, 0, count - 1);
        if (next == c.selected) return;
        c.selected = next;
        commands.push_back({c.id, DialogNotification::SelectionChanged, next});
    }

    // The keyboard; false for keys it leaves to ImGui.
    bool handleKey(SDL_Keycode key, uint16_t mod) {
        const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        if (openList >= 0) {
            // A dropped-down list takes the keys for itself.
            DialogControl& list = dialog.controls[size_t(openList)];
            const int count = int(list.items.size());
            if (key == SDLK_UP || key == SDLK_DOWN) {
                if (count > 0)
                    hovered = std::clamp(hovered + (key == SDLK_UP ? -1 : 1), 0, count - 1);
                return true;
            }
            if (enter || key == SDLK_SPACE) {
                // Taking the item that is already selected closes the list without a command.
                if (hovered >= 0 && hovered < count && hovered != list.selected) {
                    list.selected = hovered;
                    commands.push_back({list.id, DialogNotification::SelectionChanged, hovered});
                }
                // This is a request: ImGui closes a popup from inside it, so drawComboBox does
                // that at the next frame.
                closeList = true;
                return true;
            }
            // Escape ends the list here, not the dialog, and Tab leaves the focus where it is.
            if (key == SDLK_ESCAPE || key == SDLK_TAB) {
                closeList = true;
                return true;
            }
            return false;
        }
        DialogControl* focused = focus >= 0 ? &dialog.controls[size_t(focus)] : nullptr;
        if (key == SDLK_ESCAPE) {
            commands.push_back({kDialogCancel});
            return true;
        }
        if (key == SDLK_TAB) {
            const int next = nextTabStop(focus, (mod & KMOD_SHIFT) ? -1 : +1);
            if (next >= 0) focus = next;
            return true;
        }
        if (enter) {
            // Enter presses a focused push button; with the focus elsewhere, or nowhere, it goes
            // to the default button.
            if (focused && focused->kind == DialogControlKind::PushButton)
                press(*focused);
            else if (DialogControl* d = defaultButton())
                press(*d);
            return true;
        }
        // SDL's codes for letters are their lower-case ASCII values, which is what mnemonicKey
        // returns.
        if ((mod & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) {
            for (const DialogControl& c : dialog.controls)
                if ((c.kind == DialogControlKind::PushButton ||
                     c.kind == DialogControlKind::DefaultButton) &&
                    mnemonicKey(c.text) == char(key))
                    press(c);
            // Taken even when no button matches, so ImGui does not see the letter.
            return true;
        }
        if (!focused) return false;
        switch (focused->kind) {
            case DialogControlKind::PushButton:
            case DialogControlKind::DefaultButton:
                if (key != SDLK_SPACE) return false;
                press(*focused);
                return true;
            case DialogControlKind::CheckBox:
                if (key != SDLK_SPACE) return false;
                // Flipped before the command is queued, so the handler finds the new state in the
                // template.
                focused->checked = !focused->checked;
                press(*focused);
                return true;
            case DialogControlKind::ComboBox:
                if (key == SDLK_UP || key == SDLK_DOWN) {
                    stepSelection(*focused, key == SDLK_UP ? -1 : 1);
                    return true;
                }
                if (key == SDLK_SPACE || key == SDLK_F4) {
                    // OpenPopup has to be called inside a frame and under the control's ID, so the
                    // wish is left for drawComboBox.
                    if (!focused->items.empty()) dropDown = focus;
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    bool hasFocus(const DialogControl& c) const {
        // Compares addresses, so c must be an element of dialog.controls, not a copy.
        return focus >= 0 && &dialog.controls[size_t(focus)] == &c;
    }

    void takeFocus(const DialogControl& c) {
        for (size_t i = 0; i < dialog.controls.size(); ++i)
            if (&dialog.controls[i] == &c && isTabStop(c)) focus = int(i);
    }

    void drawFrame() {
        // Both backends prepare before ImGui::NewFrame, which uses the display size and input they
        // supply.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const ImGuiIO& io = ImGui::GetIO();
        // One bare ImGui window covers the whole SDL window, so control boxes can serve as screen
        // positions.
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("dialog", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        for (size_t i = 0; i < dialog.controls.size(); ++i) {
            DialogControl& c = dialog.controls[i];
            // The controls reuse the same ImGui names, so the index sets their IDs apart.
            ImGui::PushID(int(i));
            // Input and painting share one pass: a click found here queues its command during
            // drawing.
            switch (c.kind) {
                case DialogControlKind::PushButton:
                case DialogControlKind::DefaultButton:
                    drawButton(dl, c);
                    break;
                case DialogControlKind::CheckBox:
                    drawCheckBox(dl, c);
                    break;
                case DialogControlKind::ComboBox:
                    drawComboBox(dl, c, int(i));
                    break;
                case DialogControlKind::Label:
                case DialogControlKind::CentredLabel:
                    drawLabel(dl, c);
                    break;
                case DialogControlKind::Picture:
                    drawPicture(dl, c);
                    break;
            }
            ImGui::PopID();
        }
        ImGui::End();
        // Render closes the draw lists; nothing of them reaches OpenGL until RenderDrawData, after
        // the clear.
        ImGui::Render();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        const ImVec4 face = ImGui::ColorConvertU32ToFloat4(kFace);
        glClearColor(face.x, face.y, face.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    // An invisible ImGui button over the control's box; true when clicked.
    bool hit(Box b, bool& held) {
        ImGui::SetCursorScreenPos({b.x0, b.y0});
        // ImGui does not accept a button of zero size, hence the minimum of one pixel.
        const bool clicked = ImGui::InvisibleButton(
            "hit", {std::max(1.0f, b.x1 - b.x0), std::max(1.0f, b.y1 - b.y0)});
        // Dragging the pointer off a pressed control releases its look, though ImGui still holds
        // it active.
        held = ImGui::IsItemActive() && ImGui::IsItemHovered();
        return clicked;
    }

    void drawButton(ImDrawList* dl, DialogControl& c) {
        Box b = units.box(c);
        bool held = false;
        // A disabled button still takes up its place for the pointer but neither sinks nor clicks.
        const bool clicked = hit(b, held) && c.enabled;
        held = held && c.enabled;
        const bool isDefault = c.kind == DialogControlKind::DefaultButton;
        fill(dl, b.x0, b.y0, b.x1, b.y1, kFace);
        // The default button's black ring takes the outermost pixel, so its 3D edge moves in by
        // one.
        if (isDefault) {
            ring(dl, b, kDarkShadow, kDarkShadow);
            b = inset(b, 1);
        }
        if (held)
            pressed(dl, b);
        else
            raised(dl, b);
        const ImVec2 size = textSize(c.text);
        const float shift = held ? 1.0f : 0.0f;
        text(dl, {(b.x0 + b.x1 - size.x) / 2 + shift, (b.y0 + b.y1 - size.y) / 2 + shift}, c.text,
             c.enabled);
        if (hasFocus(c)) focusRect(dl, inset(b, 3));
        if (clicked) {
            takeFocus(c);
            press(c);
        }
    }

    void drawCheckBox(ImDrawList* dl, DialogControl& c) {
        const Box b = units.box(c);
        bool held = false;
        // The whole control is the target, the label included, not just the little box.
        const bool clicked = hit(b, held) && c.enabled;
        const float size = 13;
        const float y0 = float(int((b.y0 + b.y1 - size) / 2));
        const Box box{b.x0, y0, b.x0 + size, y0 + size};
        // White while it can be clicked, grey when disabled or held down.
        fill(dl, box.x0, box.y0, box.x1, box.y1,
             c.enabled && !(held && c.enabled) ? kWindow : kFace);
        sunken(dl, box);
        if (c.checked) {
            // The tick, seven pixels square.
            static const char* const tick[7] = {"......#", ".....##", "#...###", "##.###.",
                                                "#####..", ".###...", "..#...."};
            const ImU32 ink = c.enabled ? kText : kShadow;
            // An offset of 3 centres the tick: 3 + 7 + 3 fills the 13 pixel box.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x)
                    if (tick[y][x] == '#')
                        fill(dl, box.x0 + 3 + x, box.y0 + 3 + y, box.x0 + 4 + x, box.y0 + 4 + y,
                             ink);
        }
        const ImVec2 ts = textSize(c.text);
        const float tx = box.x1 + 4, ty = float(int((b.y0 + b.y1 - ts.y) / 2));
        text(dl, {tx, ty}, c.text, c.enabled);
        if (hasFocus(c)) focusRect(dl, {tx - 2, ty - 1, tx + ts.x + 2, ty + ts.y + 1});
        if (clicked) {
            takeFocus(c);
            c.checked = !c.checked;
            press(c);
        }
    }

    void drawComboBox(ImDrawList* dl, DialogControl& c, int index) {
        // The control's height includes its dropped-down list; the field
        // itself is as high as the font allows.
        const Box all = units.box(c);
        // With a 13 pixel font this is 21.
        const float fieldHeight = float(units.baseY + 8);
        const Box field{all.x0, all.y0, all.x1, all.y0 + fieldHeight};
        bool held = false;
        // An empty list does not drop down.
        bool clicked = hit(field, held) && c.enabled && !c.items.empty();
        fill(dl, field.x0, field.y0, field.x1, field.y1, c.enabled ? kWindow : kFace);
        sunken(dl, field);
        const Box inner = inset(field, 2);
        const float arrowWidth = 16;
        const Box arrow{inner.x1 - arrowWidth, inner.y0, inner.x1, inner.y1};
        fill(dl, arrow.x0, arrow.y0, arrow.x1, arrow.y1, kFace);
        if (held && c.enabled)
            pressed(dl, arrow);
        else
            raised(dl, arrow);
        // The arrow: a small triangle pointing down.
        const float ax = float(int((arrow.x0 + arrow.x1) / 2)),
                    ay = float(int((arrow.y0 + arrow.y1) / 2 - 1));
        // Rows shrink by a pixel on either side: 7, 5, 3 and 1 wide.
        for (int row = 0; row < 4; ++row)
            fill(dl, ax - 3 + row, ay + row - 1, ax + 4 - row, ay + row,
                 c.enabled ? kText : kShadow);
        // With the focus, the chosen item is lit inside a dotted mark.
        const bool focused = hasFocus(c) && openList != index;
        const Box textArea{inner.x0 + 1, inner.y0 + 1, arrow.x0 - 1, inner.y1 - 1};
        // While its own list is dropped down the field is not lit; the highlight is in the list
        // then.
        if (focused) {
            fill(dl, textArea.x0, textArea.y0, textArea.x1, textArea.y1, kSelection);
            focusRect(dl, textArea);
        }
        // A selection of -1 or past the end leaves the field blank.
        if (c.selected >= 0 && c.selected < int(c.items.size())) {
            const ImVec2 ts = ImGui::CalcTextSize(c.items[size_t(c.selected)].c_str());
            // Keeps a long item from running over the arrow button.
            dl->PushClipRect({inner.x0, inner.y0}, {arrow.x0 - 1, inner.y1}, true);
            text(dl, {inner.x0 + 2, (inner.y0 + inner.y1 - ts.y) / 2}, c.items[size_t(c.selected)],
                 c.enabled, focused ? kWindow : kText);
            dl->PopClipRect();
        }

        const std::string popup = "list";
        if (clicked) takeFocus(c);
        // A drop-down asked for by keyboard counts as a click from here on, and the request is
        // used up.
        if (dropDown == index) {
            clicked = true;
            dropDown = -1;
        }
        if (clicked) {
            ImGui::OpenPopup(popup.c_str());
            openList = index;
            // The highlight starts at the current selection, so Enter straight away changes
            // nothing.
            hovered = c.selected;
        }
        const float itemHeight = float(units.baseY + 2);
        // The list is as high as its items need or as the control has room for below the field:
        // with rows of 15, 4 items ask for 62 pixels, and when 40 are left the popup scrolls.
        const float listHeight =
            std::min(all.y1 - field.y1, itemHeight * float(c.items.size()) + 2);
        ImGui::SetNextWindowPos({field.x0, field.y1});
        // Leaves room for at least one row, even when the control's height allows less.
        ImGui::SetNextWindowSize({field.x1 - field.x0, std::max(itemHeight + 2, listHeight)});
        if (ImGui::BeginPopup(popup.c_str(), ImGuiWindowFlags_NoMove)) {
            if (closeList) {
                ImGui::CloseCurrentPopup();
                closeList = false;
            }
            ImDrawList* pl = ImGui::GetWindowDrawList();
            const float width = field.x1 - field.x0 - 2;
            for (size_t k = 0; k < c.items.size(); ++k) {
                ImGui::PushID(int(k));
                const ImVec2 at = ImGui::GetCursorScreenPos();
                // A scroll bar narrows the content area, so the row gives way to it.
                const float rowWidth = std::min(width, ImGui::GetContentRegionAvail().x);
                // Passed as unselected and styled transparent, it serves for hit testing. A click
                // on it also makes ImGui close the popup, so openList is reset below.
                if (ImGui::Selectable("##item", false, 0, {rowWidth, itemHeight})) {
                    if (int(k) != c.selected) {
                        c.selected = int(k);
                        commands.push_back({c.id, DialogNotification::SelectionChanged, int(k)});
                    }
                    openList = -1;
                }
                // Pointer and arrow keys share one highlight.
                if (ImGui::IsItemHovered()) hovered = int(k);
                const bool lit = hovered == int(k);
                if (lit) fill(pl, at.x + 1, at.y, at.x + rowWidth, at.y + itemHeight, kSelection);
                text(pl, {at.x + 3, at.y + 1}, c.items[k], true, lit ? kWindow : kText);
                ImGui::PopID();
            }
            ImGui::EndPopup();
        } else if (openList == index) {
            // ImGui has closed the popup, after closeList or a click outside it. A leftover
            // request is dropped, or it would shut the next list as it opens.
            openList = -1;
            closeList = false;
        }
    }

    void drawLabel(ImDrawList* dl, const DialogControl& c) {
        const Box b = units.box(c);
        float x = b.x0;
        if (c.kind == DialogControlKind::CentredLabel) x = (b.x0 + b.x1 - textSize(c.text).x) / 2;
        text(dl, {x, b.y0}, c.text, c.enabled);
    }

    void drawPicture(ImDrawList* dl, const DialogControl& c) {
        const Box b = units.box(c);
        const DialogImage* p = c.picture;
        // A modal frame and a thin border around the picture at its own
        // size, as a real-size bitmap static shows it.
        const float w = p ? float(p->width) : b.x1 - b.x0 - 6;
        const float h = p ? float(p->height) : b.y1 - b.y0 - 6;
        // Three pixels of frame on each side make the 6; the control's own width and height count
        // only when there is no picture.
        const Box frame{b.x0, b.y0, b.x0 + w + 6, b.y0 + h + 6};
        raised(dl, frame);
        ring(dl, inset(frame, 2), kFace, kFace);
        ring(dl, inset(frame, 2), kShadow, kHighlight);
        ring(dl, inset(frame, 2 + 1), kDarkShadow, kDarkShadow);
        const Box inner = inset(frame, 3);
        // A control without a picture, or whose picture has no texture, falls through to the grey
        // fill.
        auto it = p ? textures.find(p) : textures.end();
        if (it != textures.end())
            dl->AddImage(ImTextureID(intptr_t(it->second)), {inner.x0, inner.y0},
                         {inner.x1, inner.y1});
        else
            fill(dl, inner.x0, inner.y0, inner.x1, inner.y1, kShadow);
    }

    // The caller's object, changed in place; it has to outlive the runner.
    DialogTemplate& dialog;
    const DialogFrameHook& hook;
    DialogUnits units;
    // The handles and flags start empty so that close() can tell how far open() came.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool backends = false;
    int cursorWas = -1;
    // Owns the textures. The key is the picture's address, so pictures must stay in place while
    // the dialog is open.
    std::map<const DialogImage*, GLuint> textures;
    // Filled by events and by drawing, emptied by run() once the handler has seen them.
    std::vector<DialogCommand> commands;
    int openList = -1;  // the control whose list is dropped down
    int hovered = -1;   // the highlighted item of that list
    bool closeList = false;
    int focus = -1;     // the control with the focus
    int dropDown = -1;  // a list to drop down at the next frame (Space)
    int idlePasses = 0;
};

}  // namespace

int runModalDialog(DialogTemplate& dialog,
                   const std::function<std::optional<int>(const DialogCommand&)>& handler,
                   const DialogFrameHook& hook) {
    // The runner closes the window and restores the cursor when it goes out of scope, also when
    // the handler throws.
    DialogRunner runner(dialog, hook);
    return runner.run(handler);
}

}  // namespace qm

// The window: SDL2 with an OpenGL 3 context, Dear ImGui drawing into it, and an event loop
// that sleeps in SDL_WaitEvent until input arrives or a worker wakes it with a user event.
//
// Every SDL, GL and ImGui call stays on this thread. Workers reach the loop only through
// the wake handle, which stops taking pushes once the loop has ended.
#include "app/window_run.hpp"

#include "app/question_box.hpp"
#include "math/baked_atlas.hpp"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace vel::desk {
namespace {

// The shared end workers wake the loop through.
struct WakeHandle {
    std::mutex lock;
    bool open = true;
    std::uint32_t event_type = 0;

    void wake() {
        std::lock_guard guard(lock);
        if (!open) return;
        SDL_Event event{};
        event.type = event_type;
        SDL_PushEvent(&event);
    }
    void close() {
        std::lock_guard guard(lock);
        open = false;
    }
};

// Binds a texture for an upload of tightly packed rows, sampled linearly, edges clamped.
void bind_for_upload(GLuint id) {
    constexpr GLint clamp_to_edge = 0x812F;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp_to_edge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp_to_edge);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Figure textures. A new answer's figures usually have the sizes of the ones they replace:
// while figures are replaced, the textures the old ones leave are kept, and a new image of
// the same size is written into one of them, which spares the renderer fresh memory (a
// software renderer spends most of an upload faulting new pages in).
class GlTextures final : public TextureUploader {
public:
    std::shared_ptr<const Texture> upload(std::string_view, const FigureRaster& image) override {
        const auto w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
        GLuint id = 0;
        const auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const Texture& t) {
            return t.width == image.width && t.height == image.height;
        });
        const bool reused = spare != spares_.end();
        if (reused) {
            id = name_of(*spare);
            spares_.erase(spare);
        } else {
            glGenTextures(1, &id);
        }
        bind_for_upload(id);
        // ImGui blends straight alpha, and the rasteriser's pixels are straight alpha: as is.
        if (reused) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        auto* texture = new Texture{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)), image.width,
                                    image.height};
        return std::shared_ptr<const Texture>(texture, [this](const Texture* t) {
            if (replacing_) spares_.push_back(*t);
            else delete_texture(*t);
            delete t;
        });
    }
    void replacing(bool on) override {
        replacing_ = on;
        if (on) return;
        for (const Texture& t : spares_) delete_texture(t);
        spares_.clear();
    }

private:
    static GLuint name_of(const Texture& t) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id)); }
    static void delete_texture(const Texture& t) {
        const GLuint name = name_of(t);
        glDeleteTextures(1, &name);
    }
    std::vector<Texture> spares_;
    bool replacing_ = false;
};

// The GL version of the current context as major * 10 + minor; 0 when it does not read.
int gl_version() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

// The baked font atlas as a texture: one 8-bit channel of coverage that the renderer's
// shader reads as white with that alpha, unpacked and uploaded a strip at a time, so that
// no copy of the whole atlas is ever held in memory. Without texture swizzles (before GL
// 3.3) each strip is widened to white RGBA instead.
GLuint upload_font_texture() {
    constexpr GLenum r8 = 0x8229, swizzle_rgba = 0x8E46;
    const BakedAtlas& baked = baked_atlas();
    const bool swizzle = gl_version() >= 33;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    bind_for_upload(id);
    const auto width = static_cast<GLsizei>(baked.width);
    if (swizzle) {
        const GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, swizzle_rgba, white_with_coverage);
        glTexImage2D(GL_TEXTURE_2D, 0, r8, width, static_cast<GLsizei>(baked.height), 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, static_cast<GLsizei>(baked.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    std::vector<unsigned char> strip;
    std::vector<std::uint32_t> wide;
    for (std::size_t i = 0; i * baked.strip_rows < baked.height; ++i) {
        if (!unpack_atlas_strip(baked, i, strip)) break;  // a damaged strip stays blank
        const auto row = static_cast<GLint>(i * baked.strip_rows);
        const auto rows = static_cast<GLsizei>(strip.size() / baked.width);
        if (swizzle) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, rows, GL_RED, GL_UNSIGNED_BYTE, strip.data());
        } else {
            wide.resize(strip.size());
            for (std::size_t k = 0; k < strip.size(); ++k) wide[k] = IM_COL32(255, 255, 255, strip[k]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, wide.data());
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    release_baked_atlas_pages(baked);
    return id;
}

// The renderer backend makes its own font texture from the atlas's RGBA pixels when it
// creates its device objects; the atlas holds no pixels, so it is shown a single white
// pixel for that moment, and the backend's texture is swapped for the baked one after.
GLuint create_renderer_objects(ImFontAtlas& atlas) {
    static unsigned int white = 0xFFFFFFFFu;
    const int width = atlas.TexWidth, height = atlas.TexHeight;
    atlas.TexPixelsRGBA32 = &white;
    atlas.TexWidth = atlas.TexHeight = 1;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    atlas.TexPixelsRGBA32 = nullptr;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    const GLuint texture = upload_font_texture();
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)));
    return texture;
}

std::uint64_t draw_signature(const ImDrawData* data) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    if (data == nullptr) return h;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        mix(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    }
    return h;
}

// SIGTERM and SIGINT close the window like its close button. SDL's own handlers only set a
// flag that the loop would not see while it sleeps, and a signal may land on any thread:
// the handler writes to a pipe, and a small thread turns that into a quit event, which
// wakes the loop.
int quit_pipe[2] = {-1, -1};
std::atomic<bool> quit_requested{false};

void on_quit_signal(int) {
    quit_requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(quit_pipe[1], &byte, 1);
}

void watch_quit_signals() {
    if (::pipe(quit_pipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    start_detached_worker([] {
        char byte = 0;
        while (::read(quit_pipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    });
}

// With VELMOR_TEXT_RECTS set, every settled frame that differs from the last one written
// writes its texts as drawn to standard error, with the faults of their layout: the window
// tests read them.
// Each figure on screen as a line "figure X0 Y0 X1 Y1 WxH text N": where its picture was
// drawn (in framebuffer pixels), the size of the image it was drawn from, and the size in
// screen pixels of the smallest text the figure holds. A line "smallest formula F text T"
// gives the smallest size (points) of the frame's formula glyphs and of its other texts (0
// for none).
void print_figures(const ImDrawData& data, const AppState& app) {
    const CapabilityView* view = std::get_if<CapabilityView>(&app.view);
    if (view == nullptr) return;
    const ImVec2 scale = data.FramebufferScale;
    for (const ShownFigure& shown : view->figures) {
        if (!shown.texture) continue;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                if (cmd.UserCallback != nullptr || cmd.TextureId != shown.texture->id || cmd.ElemCount == 0) continue;
                ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
                for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                    const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                    lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
                    hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
                }
                const float drawn = (hi.x - lo.x) * scale.x;
                const float units = static_cast<float>(shown.texture->width) / std::max(shown.figure.scale, 1e-3f);
                const float text = smallest_text_size(shown.figure.svg) * drawn / std::max(units, 1.0f);
                std::fprintf(stderr, "figure %.1f %.1f %.1f %.1f %ux%u text %.2f %s\n", (lo.x - data.DisplayPos.x) * scale.x,
                             (lo.y - data.DisplayPos.y) * scale.y, (hi.x - data.DisplayPos.x) * scale.x,
                             (hi.y - data.DisplayPos.y) * scale.y, shown.texture->width, shown.texture->height, text,
                             shown.figure.slug.c_str());
            }
        }
    }
}

void print_texts(const ImDrawData* data, const ImFontAtlas& atlas, int width, int height, const AppState& app) {
    static int frame = 0;
    if (data == nullptr) return;
    const std::vector<DrawnText> texts = drawn_texts(*data, atlas);
    const std::vector<std::string> faults = text_faults(texts);
    std::fprintf(stderr, "frame %d %dx%d texts %zu faults %zu\n", ++frame, width, height, texts.size(), faults.size());
    for (const DrawnText& t : texts)
        std::fprintf(stderr, "text %.1f %.1f %.1f %.1f %s%s%s\n", t.min.x, t.min.y, t.max.x, t.max.y, t.clipped ? "clipped " : "",
                     t.formula ? "formula " : "", t.text.c_str());
    print_figures(*data, app);
    // The smallest size the frame draws a formula's glyphs at, and any other text at.
    float formula = 0, other = 0;
    for (const DrawnText& t : texts) {
        float& smallest = t.formula ? formula : other;
        if (t.size > 0 && (smallest == 0 || t.size < smallest)) smallest = t.size;
    }
    std::fprintf(stderr, "smallest formula %.2f text %.2f\n", formula, other);
    for (const std::string& fault : faults) std::fprintf(stderr, "fault %s\n", fault.c_str());
    std::fprintf(stderr, "end %d\n", frame);
    std::fflush(stderr);
}

// The clipboard as ImGui reads and writes it. Dear ImGui drops every line break of a paste
// into a single-line field before any callback of the field sees it: the question box's
// lines are kept here, where the text is read, and given back where a copy out of it is
// written. The text read stays until the next read, as ImGui expects.
struct QuestionClipboard {
    const AppState* app = nullptr;
    std::string text;
};

const char* read_clipboard(void* user) {
    auto& clipboard = *static_cast<QuestionClipboard*>(user);
    char* raw = SDL_GetClipboardText();
    clipboard.text = clipboard_read(*clipboard.app, raw != nullptr ? raw : "");
    SDL_free(raw);
    return clipboard.text.c_str();
}

void write_clipboard(void* user, const char* text) {
    const auto& clipboard = *static_cast<const QuestionClipboard*>(user);
    SDL_SetClipboardText(clipboard_written(*clipboard.app, text).c_str());
}

bool any_computing(AppState& app) {
    const CapabilityView* view = app.capability();
    return view != nullptr && view->computing;
}

}  // namespace

int run_window(const StartOptions& options, const FrameObserver* observer) {
    watch_quit_signals();
    // The fonts are read back from the baked atlas while SDL opens the display and the GL
    // context.
    auto atlas = std::make_unique<ImFontAtlas>();
    // The model and its documents, which the first page reads, are loaded there too.
    std::unique_ptr<WorkerThread> baker = WorkerThread::start([raw = atlas.get()] {
        install_fonts(*raw);
        (void)builtin_models()[0].model();
        (void)model_doc();
        (void)catalogue();
    });
    auto join_baker = [&] {
        if (baker) {
            (void)baker->join();
            baker.reset();
        } else {
            install_fonts(*atlas);
        }
    };
    const std::string title = window_title();
    const std::string id = app_id();
    // SDL reads the window class from the environment only (its hint did not reach WM_CLASS).
    ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 1);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 1);
    // Without a display SDL would otherwise fall back to an off-screen driver and "succeed".
    // Only the drivers of a display that is there: asking for Wayland without one makes its
    // client library complain on standard error.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool has_x11 = display != nullptr && *display != 0;
    const bool has_wayland = wayland != nullptr && *wayland != 0;
    const char* drivers = has_x11 && has_wayland ? "x11,wayland" : has_wayland ? "wayland" : "x11";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto fail = [&](const char* what) {
        join_baker();
        std::fprintf(stderr, "VELMOR could not open its window: %s\n", what);
        std::fflush(stderr);
        return 1;
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The interface draws in two dimensions, in order: no depth or stencil buffer to hold.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1320, 860,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        return fail(error.c_str());
    }
    SDL_SetWindowMinimumSize(window, 760, 520);
    if (std::optional<WindowIcon> icon = window_icon()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon->rgba.data(), static_cast<int>(icon->width), static_cast<int>(icon->height), 32,
            static_cast<int>(icon->width * 4), SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (gl == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return fail(error.c_str());
    }
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    join_baker();
    ImGuiContext* context = ImGui::CreateContext(atlas.get());
    ImGuiIO& io = ImGui::GetIO();
    // The program keeps no state between runs and writes no file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 150");
    const GLuint font_texture = create_renderer_objects(*atlas);

    auto wake = std::make_shared<WakeHandle>();
    wake->event_type = SDL_RegisterEvents(1);
    GlTextures textures;
    AppServices services;
    services.textures = &textures;
    services.repaint = [wake, observer] {
        if (observer != nullptr && observer->on_wake) observer->on_wake();
        wake->wake();
    };
    if (observer != nullptr && observer->on_start) observer->on_start();
    {
        // The window's size before its first frame: a page opened at start draws its figures
        // for the size they will be shown at.
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
        if (w > 0 && h > 0) io.DisplayFramebufferScale = ImVec2(static_cast<float>(dw) / w, static_cast<float>(dh) / h);
    }
    std::unique_ptr<AppState> app = make_app(*context, services, options);
    QuestionClipboard clipboard{app.get(), {}};
    io.GetClipboardTextFn = read_clipboard;
    io.SetClipboardTextFn = write_clipboard;
    io.ClipboardUserData = &clipboard;
    if (observer != nullptr && observer->on_app) observer->on_app(*app);

    std::uint64_t previous = 0, printed = 0;
    ObserverWish wish = ObserverWish::nothing;
    const char* text_rects = std::getenv("VELMOR_TEXT_RECTS");
    const bool print_text_rects = text_rects != nullptr && *text_rects != 0;
    auto draw_frame = [&] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        update(*app);
        ImGui::Render();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(make_palette(app->dark).background);
        glClearColor(clear.x, clear.y, clear.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
        if (observer != nullptr && observer->on_frame) wish = observer->on_frame(*app);
        const std::uint64_t signature = draw_signature(ImGui::GetDrawData());
        const bool settled = signature == previous;
        // A settled frame is what stays on the screen; the frames on the way there may still
        // hold the layout of the size before a resize.
        if (print_text_rects && settled && signature != printed) {
            print_texts(ImGui::GetDrawData(), *atlas, w, h, *app);
            printed = signature;
        }
        previous = signature;
        return settled;
    };

    bool running = true;
    draw_frame();
    while (running && !quit_requested.load() && wish != ObserverWish::stop) {
        // Sleep until something happens; a field being edited wakes twice a second so its
        // cursor blinks, a computation in progress turns its spinner.
        SDL_Event event;
        int got = 0;
        if (any_computing(*app)) got = SDL_WaitEventTimeout(&event, 50);
        else if (io.WantTextInput) got = SDL_WaitEventTimeout(&event, 500);
        else got = SDL_WaitEvent(&event);
        // ImGui 1.86 sees only which keys and buttons are down at a frame: a press and its
        // release in one batch of events would never be seen, so a frame runs between them.
        bool pressed = false;
        while (got != 0) {
            const bool release = event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP;
            if (release && pressed) {
                draw_frame();
                pressed = false;
            }
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
                // The backend reads the modifiers as SDL has them after every pumped event;
                // a Ctrl released right after K would already read as up. The event's own
                // modifiers are those of its moment.
                const std::uint16_t mod = event.key.keysym.mod;
                io.KeyCtrl = (mod & KMOD_CTRL) != 0;
                io.KeyShift = (mod & KMOD_SHIFT) != 0;
                io.KeyAlt = (mod & KMOD_ALT) != 0;
                io.KeySuper = (mod & KMOD_GUI) != 0;
            }
            if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) pressed = true;
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
            got = SDL_PollEvent(&event);
        }
        if (!running || quit_requested.load() || wish == ObserverWish::stop) break;
        // Frames until the picture stops changing: at least two, as ImGui lays some things
        // out one frame late (auto-sized windows, focus requests).
        for (int frame = 0; frame < 12; ++frame) {
            const bool settled = draw_frame();
            if (wish == ObserverWish::stop) break;
            if (wish == ObserverWish::another_frame) {
                frame = 0;
                continue;
            }
            if (frame >= 1 && settled) break;
            if (SDL_PollEvent(nullptr) != 0) break;
        }
    }
    wake->close();
    // Workers may still be computing with this state's channel and the engine's shared
    // data: the process ends here without running destructors under them.
    std::fflush(stdout);
    std::fflush(stderr);
    if (observer != nullptr && observer->keep_running) {
        glDeleteTextures(1, &font_texture);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        app.reset();
        ImGui::DestroyContext(context);
        atlas.reset();
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }
    std::_Exit(0);
}

}  // namespace vel::desk

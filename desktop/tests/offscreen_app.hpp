// The window's interface on an off-screen ImGui context, as the tests run it: no settings or
// log files, the window's first size, 60 frames a second and the SDL backend's key map, and
// services whose workers wait in a queue until a test runs them.
#pragma once

#include "app/window.hpp"

#include <imgui.h>
#include <SDL2/SDL_scancode.h>

#include <deque>
#include <functional>

namespace vel::desk {

inline ImGuiContext* offscreen_context() {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
    // The SDL backend's key map: keys are SDL scancodes.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    return context;
}

// Textures go to `textures`; a worker the app starts waits in `workers`.
inline AppServices queued_services(TextureUploader& textures, std::deque<std::function<void()>>& workers) {
    AppServices services;
    services.textures = &textures;
    services.start_worker = [&workers](std::function<void()> body) {
        workers.push_back(std::move(body));
        return true;
    };
    return services;
}

}  // namespace vel::desk

/*
 * Runs one Dear ImGui context per ImGuiLayer on input taken from the engine's InputSystem. A frame
 * goes beginFrame, then the caller's widgets, then endFrame, which builds the draw data; draw
 * sends that data to OpenGL and may be repeated until the next beginFrame. frameOpen_ records
 * which side of that sequence the layer is on. ImGui keeps its current context in a global, so the
 * methods select context_ before they touch ImGui's state.
 */
#include "editor/ui/imgui_layer.h"

#include "editor/ui/typed_character.h"
#include "engine/input/input_system.h"
#include "engine/input/key_names.h"

#include <array>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <string_view>

namespace kx::editor {
namespace {

// The keys ImGui needs for navigation and text editing, by the engine's key names. The index
// into this table is the key's slot in ImGui's KeysDown.
struct KeyBinding {
    ImGuiKey_ imguiKey;
    std::string_view engineKey;
};

// The constructor stores a row's index in KeyMap and beginFrame writes the key's state to KeysDown
// at the same index, so rows may be reordered as long as both loops use this one table.
constexpr std::array<KeyBinding, ImGuiKey_COUNT> kKeys{{
    {ImGuiKey_Tab, "Tab"},
    {ImGuiKey_LeftArrow, "LeftArrow"},
    {ImGuiKey_RightArrow, "RightArrow"},
    {ImGuiKey_UpArrow, "UpArrow"},
    {ImGuiKey_DownArrow, "DownArrow"},
    {ImGuiKey_PageUp, "PageUp"},
    {ImGuiKey_PageDown, "PageDown"},
    {ImGuiKey_Home, "Home"},
    {ImGuiKey_End, "End"},
    {ImGuiKey_Insert, "Insert"},
    {ImGuiKey_Delete, "Delete"},
    {ImGuiKey_Backspace, "Backspace"},
    {ImGuiKey_Space, "Space"},
    {ImGuiKey_Enter, "Return"},
    {ImGuiKey_Escape, "Escape"},
    {ImGuiKey_KeyPadEnter, "KeypadEnter"},
    {ImGuiKey_A, "A"},
    {ImGuiKey_C, "C"},
    {ImGuiKey_V, "V"},
    {ImGuiKey_X, "X"},
    {ImGuiKey_Y, "Y"},
    {ImGuiKey_Z, "Z"},
}};

} // namespace

ImGuiLayer::ImGuiLayer(bool drawing) : drawing_(drawing) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // panel places come from the code, not from a file beside the game
    for (size_t i = 0; i < kKeys.size(); ++i)
        io.KeyMap[kKeys[i].imguiKey] = static_cast<int>(i);
    ImGui::StyleColorsDark();
    if (drawing_) {
        // Init's result replaces the request: if it fails, no later backend call is made, shutdown
        // included.
        drawing_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    } else {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height); // builds the atlas ImGui measures text by
    }
}

ImGuiLayer::~ImGuiLayer() {
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame();
    if (drawing_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

void ImGuiLayer::beginFrame(const engine::InputSystem& input, const engine::Screen& screen, float seconds) {
    ImGui::SetCurrentContext(context_);
    // NewFrame asserts when the previous frame was not closed, so a frame whose endFrame was
    // skipped is dropped here without being rendered.
    if (frameOpen_) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    screenHeight_ = static_cast<float>(screen.height);
    io.DisplaySize = ImVec2(static_cast<float>(screen.width), screenHeight_);
    // ImGui asserts on a time step that is not positive after its first frame, so a zero step
    // counts as 1/60 s.
    io.DeltaTime = seconds > 0.0f ? seconds : 1.0f / 60.0f;

    const engine::Vec2 mouse = input.mousePosition();
    // Flips the row: with a height of 720, engine row 0 becomes 719 and row 719 becomes 0.
    io.MousePos = ImVec2(mouse.x, screenHeight_ - 1.0f - mouse.y);
    // A press and release within one frame still reaches ImGui as a click: down this frame,
    // up the next.
    for (int button = 0; button < 3; ++button)
        io.MouseDown[button] = input.getMouseButton(button) || input.getMouseButtonDown(button);
    io.MouseWheel = input.mouseWheel();

    for (size_t i = 0; i < kKeys.size(); ++i)
        io.KeysDown[i] = input.getKey(kKeys[i].engineKey) || input.getKeyDown(kKeys[i].engineKey);
    io.KeyCtrl = input.getKey("LeftControl") || input.getKey("RightControl");
    io.KeyShift = input.getKey("LeftShift") || input.getKey("RightShift");
    io.KeyAlt = input.getKey("LeftAlt") || input.getKey("RightAlt");
    // With Ctrl or Alt held a key press is a shortcut, so Ctrl+Z must not also type a z.
    if (!io.KeyCtrl && !io.KeyAlt) {
        for (const engine::InputEvent& event : input.frameEvents()) {
            if (event.type != engine::InputEvent::Type::KeyDown) continue;
            if (const char c = typedCharacter(event.key, io.KeyShift))
                io.AddInputCharacter(static_cast<unsigned>(c));
        }
    }
    if (drawing_) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    frameOpen_ = true;
}

void ImGuiLayer::endFrame() {
    ImGui::SetCurrentContext(context_);
    if (!frameOpen_) return;
    ImGui::Render();
    frameOpen_ = false;
}

void ImGuiLayer::draw() {
    ImGui::SetCurrentContext(context_);
    // ImGui has no valid draw data before the first Render or between NewFrame and Render.
    if (drawing_ && !frameOpen_ && ImGui::GetDrawData())
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool ImGuiLayer::wantsMouse() const {
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::wantsKeyboard() const {
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO().WantCaptureKeyboard;
}

engine::PixelRect ImGuiLayer::toEngine(float minX, float minY, float maxX, float maxY) const {
    // Works on edges, not pixel rows, hence no - 1 as for the mouse: with a height of 720, top 10
    // and bottom 30 give y = 690 and height 20.
    return {minX, screenHeight_ - maxY, maxX - minX, maxY - minY};
}

} // namespace kx::editor

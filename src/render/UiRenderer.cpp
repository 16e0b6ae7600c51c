/*
 * Draws the UI into two ImGui draw lists: buttons and sliders go to the background one, text,
 * notes and the pause controls to the foreground one, so labels lie over every plate whatever the
 * element order. A frame runs BeginFrame, the Draw calls, EndFrame, then Render. BeginFrame sets
 * the screen height and scale with which canvas rectangles are flipped and converted; the pause
 * controls and notes are already in window coordinates and skip that step.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/Button.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
/// Labels are drawn from a font rendered this big, scaled down, so large labels stay sharp.
constexpr float kFontPixels = 72.0f;

ImU32 Colour(Vec3 c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, alpha));
}

/// Red when empty, through yellow, to green when full: how a health or progress bar reads.
Vec3 FillColour(float fraction) {
  // The range is split at one half: 0.25 gives a colour midway between red and yellow, 0.75 one
  // midway between yellow and green.
  const Vec3 red(0.86f, 0.2f, 0.15f), yellow(0.98f, 0.78f, 0.15f), green(0.3f, 0.8f, 0.25f);
  return fraction < 0.5f ? LerpUnclamped(red, yellow, fraction * 2.0f)
                         : LerpUnclamped(yellow, green, (fraction - 0.5f) * 2.0f);
}

/// The UI's shaders are GLSL ES 3.00 on an OpenGL ES context (WebGL 2 in the browser), else 3.30 core.
const char* UiShaderVersion() {
  // Needs a current GL context. A null version string counts as desktop GL.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool es = version && std::string_view(version).starts_with("OpenGL ES");
  return es ? "#version 300 es" : "#version 330 core";
}

}  // namespace

UiRenderer::~UiRenderer() {
  // Without a finished Init there is nothing to shut down. The backends go before the ImGui
  // context that holds their state, and the GL context must still exist here, so destroy this
  // object before the window.
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool UiRenderer::Init(SDL_Window* window, void* glContext, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With null names ImGui writes no settings or log file beside the game.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (std::filesystem::exists(kFontFile)) font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  if (!font_) font_ = io.Fonts->AddFontDefault();  // without DejaVu the UI still reads
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(UiShaderVersion())) {
    error = "cannot start the UI (Dear ImGui) on this window";
    // ready_ stays false on this path, so the destructor does not destroy the context a second
    // time.
    ImGui::DestroyContext();
    return false;
  }
  // The font's atlas (tens of milliseconds to rasterize at this size) and the UI's shaders, made
  // now rather than at the first frame, which would show late.
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ready_ = true;
  return true;
}

void UiRenderer::BeginFrame(int screenWidth, int screenHeight) {
  // Both backends come before ImGui::NewFrame; the SDL one fills in DisplaySize, which the scale
  // below reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  screenHeight_ = static_cast<float>(screenHeight);
  const float uiWidth = ImGui::GetIO().DisplaySize.x;
  // On a high-density display a 1080 pixel surface in a 540 wide window gives 0.5. A zero width,
  // as of a minimised window, falls back to 1 rather than dividing by zero.
  pixelToUi_ = screenWidth > 0 && uiWidth > 0.0f ? uiWidth / static_cast<float>(screenWidth) : 1.0f;
}

UiRenderer::Point UiRenderer::ToUi(Vec2 screen) const {
  // The engine counts y upward and ImGui downward: with a height of 960, y = 100 becomes 860
  // before scaling.
  return {ToUi(screen.x), ToUi(screenHeight_ - screen.y)};
}

void UiRenderer::DrawCanvas(const std::vector<UiElement>& elements, const LabelRestyle& restyle,
                            const std::vector<const SceneObject*>& locked) {
  // Within one element the slider is laid over the button, as both share the background list.
  for (const UiElement& e : elements) {
    if (e.button) DrawButton(e, std::find(locked.begin(), locked.end(), e.object) != locked.end());
    if (e.slider) DrawSlider(e);
    if (e.label) DrawLabel(e, restyle);
  }
}

void UiRenderer::DrawSlider(const UiElement& e) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  // The y flip swaps the vertical edges, so the top left corner comes from min.y plus the height.
  const Point a = ToUi(Vec2(e.rect.min.x, e.rect.min.y + e.rect.size.y));  // top left
  const Point b = ToUi(Vec2(e.rect.min.x + e.rect.size.x, e.rect.min.y));  // bottom right
  const float rounding = (b.y - a.y) * 0.5f;
  const float fill = e.slider->NormalizedValue();
  // The dark frame left around the fill is 15% of the bar's height, at least 2 units.
  const float inset = std::max(2.0f, (b.y - a.y) * 0.15f);
  draw->AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Colour(Vec3(0.08f, 0.07f, 0.1f), 0.75f), rounding);
  if (fill > 0.0f) {
    // For a bar 100 wide and 20 high the inset is 3, so half full ends at 3 + 94 * 0.5 = 50 from
    // the left.
    const float right = a.x + inset + (b.x - a.x - 2.0f * inset) * fill;
    // Even a tiny fill is kept one inset wide, so that any value above zero shows.
    const ImVec2 lo(a.x + inset, a.y + inset), hi(std::max(right, a.x + 2.0f * inset), b.y - inset);
    draw->AddRectFilled(lo, hi, Colour(FillColour(fill)), rounding - inset);
    // A faint white layer over the upper half makes the fill look glossy.
    draw->AddRectFilled(lo, ImVec2(hi.x, (lo.y + hi.y) * 0.5f), Colour(Vec3(1.0f), 0.22f), rounding - inset);
  }
  draw->AddRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Colour(Vec3(1.0f), 0.85f), rounding, 0, 2.0f);
}

void UiRenderer::DrawButton(const UiElement& e, bool locked) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const Point a = ToUi(Vec2(e.rect.min.x, e.rect.min.y + e.rect.size.y));
  const Point b = ToUi(Vec2(e.rect.min.x + e.rect.size.x, e.rect.min.y));
  const float rounding = std::min(b.y - a.y, b.x - a.x) * 0.3f;
  const bool live = e.button->interactable && !locked;
  const Vec3 face = live ? Vec3(0.98f, 0.6f, 0.12f) : Vec3(0.55f, 0.55f, 0.55f);
  // The darker plate sits one lip lower than the face and shows only as an edge beneath it: 6
  // units on a button 60 high.
  const float lip = (b.y - a.y) * 0.1f;
  draw->AddRectFilled(ImVec2(a.x, a.y + lip), ImVec2(b.x, b.y), Colour(face * 0.6f), rounding);
  draw->AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y - lip), Colour(face), rounding);
  draw->AddRectFilled(ImVec2(a.x + lip, a.y + lip * 0.5f), ImVec2(b.x - lip, (a.y + b.y) * 0.5f - lip),
                      Colour(Vec3(1.0f), 0.25f), rounding * 0.7f);
  // Placed near the right end to leave the middle to the label, and raised half a lip so that it
  // is centred on the face, not on the whole plate.
  if (locked) DrawPadlock(ImVec2(b.x - (b.y - a.y) * 0.55f, (a.y + b.y) * 0.5f - lip * 0.5f), (b.y - a.y) * 0.3f);
}

void UiRenderer::DrawPadlock(ImVec2 centre, float size) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const ImU32 dark = Colour(Vec3(0.15f, 0.15f, 0.17f));
  // The ring is drawn first; the body, in the same colour, covers its lower part and leaves the
  // upper arc as the shackle.
  draw->AddCircle(ImVec2(centre.x, centre.y - size * 0.35f), size * 0.42f, dark, 16, size * 0.16f);
  draw->AddRectFilled(ImVec2(centre.x - size * 0.6f, centre.y - size * 0.3f), ImVec2(centre.x + size * 0.6f, centre.y + size * 0.6f),
                      dark, size * 0.12f);
}

void UiRenderer::DrawLabel(const UiElement& e, const LabelRestyle& restyle) {
  // The restyle works on this copy, and the changed text is the one measured for fitting. Its
  // scale multiplies the size after fitting; empty text, or a scale of zero or less, hides the
  // label for this frame.
  std::string text = e.label->text;
  float scale = 1.0f;
  if (restyle) restyle(*e.label, text, scale);
  if (text.empty() || scale <= 0.0f) return;
  Text(text, ToUi(e.rect.Center()), ToUi(FittedFontSize(e, text)) * scale, e.label->color);
}

float UiRenderer::FittedFontSize(const UiElement& e, const std::string& text) const {
  // A line wider than its rectangle is drawn smaller, never spilling out of it (nor, as the
  // rectangles lie on the screen, off the screen's edges).
  return FitWidth(text, e.label->fontSize, e.rect.size.x);
}

float UiRenderer::FitWidth(const std::string& text, float size, float width) const {
  // FLT_MAX and 0 turn wrapping off, so this is the width of the text unwrapped.
  const float wide = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
  // Width grows in proportion to size: text 200 wide at size 40 gets size 30 to fit 150. Text that
  // already fits is not enlarged.
  return wide > width && wide > 0.0f ? size * width / wide : size;
}

void UiRenderer::Text(const std::string& text, Point centre, float size, Vec3 color) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  // Measured at the final size, so that `centre` is the middle of the text: an extent of 100 by 40
  // starts 50 left of it and 20 above.
  const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  const ImVec2 at(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f);
  // A dark outline keeps light text readable over the sky, the ground and the bars.
  const float o = std::max(1.0f, size * 0.06f);
  // The outline is a dark shade of the text's own colour, stamped in eight directions before the
  // text goes on top.
  const ImU32 outline = Colour(color * 0.15f, 0.9f);
  for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(-o, -o), ImVec2(o, o),
                         ImVec2(-o, o), ImVec2(o, -o)})
    draw->AddText(font_, size, ImVec2(at.x + d.x, at.y + d.y), outline, text.c_str());
  draw->AddText(font_, size, at, Colour(color), text.c_str());
}

void UiRenderer::DrawPauseScreen() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // This covers what the foreground list already holds, labels included, so draw the pause button
  // after it to keep that button bright.
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), display, Colour(Vec3(0.02f, 0.02f, 0.05f), 0.6f));
  // A window 540 wide gives 86.4; from 600 wide on, the size stays at 96.
  const float big = std::min(display.x * 0.16f, 96.0f);
  const float across = display.x * 0.9f;  // both lines keep clear of the window's sides
  Text("PAUSED", {display.x * 0.5f, display.y * 0.42f}, FitWidth("PAUSED", big, across), Vec3(1.0f, 0.85f, 0.3f));
  const char* hint = "Tap the button, or press Esc or P, to go on";
  Text(hint, {display.x * 0.5f, display.y * 0.42f + big}, FitWidth(hint, big * 0.26f, across), Vec3(1.0f));
}

void UiRenderer::DrawPauseButton(const ScreenBox& box, bool paused) {
  // A box without width means no button.
  if (box.size.x <= 0.0f) return;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 a(box.min.x, box.min.y), b(box.min.x + box.size.x, box.min.y + box.size.y);
  draw->AddRectFilled(a, b, Colour(Vec3(0.08f, 0.07f, 0.1f), 0.6f), box.size.x * 0.25f);
  draw->AddRect(a, b, Colour(Vec3(1.0f), 0.85f), box.size.x * 0.25f, 0, 2.0f);
  // The marks take their vertical places from the width too, so they are centred only in a square
  // box.
  const float s = box.size.x;
  const ImU32 white = Colour(Vec3(1.0f), 0.95f);
  if (paused) {
    draw->AddTriangleFilled(ImVec2(a.x + s * 0.36f, a.y + s * 0.28f), ImVec2(a.x + s * 0.36f, a.y + s * 0.72f),
                            ImVec2(a.x + s * 0.74f, a.y + s * 0.5f), white);
  } else {
    draw->AddRectFilled(ImVec2(a.x + s * 0.3f, a.y + s * 0.27f), ImVec2(a.x + s * 0.43f, a.y + s * 0.73f), white, 2.0f);
    draw->AddRectFilled(ImVec2(a.x + s * 0.57f, a.y + s * 0.27f), ImVec2(a.x + s * 0.7f, a.y + s * 0.73f), white, 2.0f);
  }
}

void UiRenderer::DrawNote(const std::string& text, int line, Vec3 color) {
  const float size = 16.0f;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 at(10.0f, ImGui::GetIO().DisplaySize.y - 10.0f - size * 1.3f * static_cast<float>(line + 1));
  draw->AddText(font_, size, ImVec2(at.x + 1, at.y + 1), Colour(Vec3(0.0f)), text.c_str());
  draw->AddText(font_, size, at, Colour(color), text.c_str());
}

void UiRenderer::EndFrame() { ImGui::Render(); }

// Call after EndFrame and before the next BeginFrame, while the draw data is valid, with the
// target framebuffer bound.
void UiRenderer::Render() { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); }

}  // namespace bc

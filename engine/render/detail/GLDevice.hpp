#pragma once
// Internal to engine/render: the OpenGL side of the renderer. Nothing outside engine/render includes this
// (it pulls in the GL loader). Every GPU object remembers the context generation it was made in, so
// objects that outlive a context (tests open and close several) never touch stale GL names.
// One GL path for both targets: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in the
// browser. Only what both have is used; where they differ (a version line, a clear call) IsES() says.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"

namespace engine {
class RenderTexture;
}

namespace engine::gl {

// 0 while no context is current; a new number for every context made.
uint32_t Generation();
bool Available();
void OnContextCreated(bool es);
// Whether the current context speaks OpenGL ES 3.0 (always in the browser; on the desktop when asked
// for, so the web's dialect can be tested there).
bool IsES();
// The first lines of every shader stage for the current context: the version line, and on ES the
// default precisions (high everywhere: positions along a 5 km course need it in fragments too).
const char* ShaderHeader();
// glClearDepth on the desktop, glClearDepthf on ES.
void ClearDepth(float depth);
void OnContextDestroyed();

// A GL name tied to the context it was made in.
struct Name {
    uint32_t gen = 0;
    GLuint id = 0;
    bool Valid() const { return id != 0 && gen != 0 && gen == Generation(); }
    void Forget() {
        gen = 0;
        id = 0;
    }
};

// The few bits of fixed-function state the renderer changes, cached so a frame of draws sets each once.
enum class Blend : uint8_t { Opaque, Alpha, Additive, Premultiplied, Multiply };
enum class Cull : uint8_t { Off, Front, Back };
enum class Depth : uint8_t { LessEqual, Less, Always, Equal, Greater };

struct StateCache {
    GLuint program = 0;
    GLuint vao = 0;
    int blend = -1;
    int cull = -1;
    int depthFunc = -1;
    int depthWrite = -1;
    int depthTest = -1;
    GLuint textures[16] = {};
    int activeUnit = -1;
    void Reset();
};
StateCache& State();

void UseProgram(GLuint p);
void BindVertexArray(GLuint vao);
void SetBlend(Blend b);
void SetCull(Cull c);
void SetDepth(Depth test, bool write);
// Leaves `unit` active with `tex` on it, so an upload or a sampler change may follow.
void BindTexture(int unit, GLuint tex);
void InvalidateState();

// Where the game's picture is drawn: the window's own framebuffer (0), or, while the window is
// letterboxed, a framebuffer of the picture's size that GraphicsContext::Present copies into the
// window. Sized w x h; 0 x 0 goes back to the window's own.
void SetScreenFramebuffer(int w, int h);
GLuint ScreenFramebuffer();

// The screen's framebuffer or a render texture; viewport in pixels of that target.
void BindTarget(RenderTexture* rt);
int TargetWidth();
int TargetHeight();
RenderTexture* CurrentTarget();
void SetViewport(int x, int y, int w, int h);

// A full-screen triangle (no attributes), for the sky and blits.
GLuint FullscreenVao();

void CheckErrors(const char* where);

}  // namespace engine::gl

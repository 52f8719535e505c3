/*
 * Wraps GL calls in setters that remember the last value and skip a call that would change
 * nothing, and owns the framebuffer that takes the window's place. That memory is one shared
 * StateCache, so GL state changed directly makes it wrong until InvalidateState. OnContextCreated
 * starts a new generation and forgets the old context's names; OnContextDestroyed deletes objects
 * before the generation returns to zero. A null target means the screen: the letterbox framebuffer
 * when there is one, otherwise the window.
 */
#include "engine/render/detail/GLDevice.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Texture.hpp"

namespace engine::gl {
namespace {
// Zero means no context, which is all Available tests. The counter below keeps rising across
// contexts, 1 for the first and 2 for the next, so names stamped in an old context can be told
// apart.
uint32_t g_generation = 0;
uint32_t g_nextGeneration = 1;
StateCache g_state;
RenderTexture* g_target = nullptr;
int g_targetW = 0, g_targetH = 0;
// The letterboxed picture's framebuffer and its colour and depth-stencil storage.
Name g_screenFbo, g_screenColor, g_screenDepth;
int g_screenW = 0, g_screenH = 0;
Name g_fullscreenVao;
bool g_es = false;
}  // namespace

uint32_t Generation() {
    return g_generation;
}
bool Available() {
    return g_generation != 0;
}

void OnContextCreated(bool es) {
    g_generation = g_nextGeneration++;
    g_es = es;
    g_state.Reset();
    g_target = nullptr;
    // Forgotten without a glDelete call: these ids belong to an earlier context, and the same
    // numbers could name other objects in the new one.
    g_fullscreenVao.Forget();
    g_screenFbo.Forget();
    g_screenColor.Forget();
    g_screenDepth.Forget();
    g_screenW = g_screenH = 0;
}

void OnContextDestroyed() {
    if (g_fullscreenVao.Valid()) glDeleteVertexArrays(1, &g_fullscreenVao.id);
    g_fullscreenVao.Forget();
    // Has to come before the generation goes to zero, since SetScreenFramebuffer returns at once
    // when Available() is false. A size of 0 by 0 makes no new framebuffer.
    SetScreenFramebuffer(0, 0);
    g_generation = 0;
    g_target = nullptr;
}

bool IsES() {
    return g_es;
}

// Has to lead the shader source, because #version must come before other statements. The ES text
// also sets a precision, as ES fragment shaders have no default one for float.
const char* ShaderHeader() {
    if (g_es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

void ClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    if (g_es)
        glClearDepthf(depth);
    else
        glClearDepth(depth);
#endif
}

void StateCache::Reset() {
    *this = StateCache{};
}
StateCache& State() {
    return g_state;
}
void InvalidateState() {
    g_state.Reset();
}

void UseProgram(GLuint p) {
    if (g_state.program == p) return;
    g_state.program = p;
    glUseProgram(p);
}

void BindVertexArray(GLuint vao) {
    if (g_state.vao == vao) return;
    g_state.vao = vao;
    glBindVertexArray(vao);
}

void SetBlend(Blend b) {
    if (g_state.blend == static_cast<int>(b)) return;
    g_state.blend = static_cast<int>(b);
    if (b == Blend::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (b) {
        case Blend::Alpha:
            // Alpha uses GL_ONE for the source so coverage adds up: 0.5 drawn over 1 gives 0.5 + 1
            // * 0.5 = 1, where GL_SRC_ALPHA would give 0.75 and leave the target partly
            // see-through.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Additive:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case Blend::Premultiplied:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        case Blend::Opaque:
            break;
    }
}

void SetCull(Cull c) {
    if (g_state.cull == static_cast<int>(c)) return;
    g_state.cull = static_cast<int>(c);
    if (c == Cull::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    // Front faces wind clockwise on screen (the left-handed world's convention).
    glFrontFace(GL_CW);
    glCullFace(c == Cull::Back ? GL_BACK : GL_FRONT);
}

void SetDepth(Depth test, bool write) {
    // GL writes no depth while the depth test is off, so Always with writing keeps the test on; it
    // is off just for Always without writing.
    const bool enable = test != Depth::Always || write;
    if (g_state.depthTest != static_cast<int>(enable)) {
        g_state.depthTest = enable;
        if (enable)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
    if (g_state.depthFunc != static_cast<int>(test)) {
        g_state.depthFunc = static_cast<int>(test);
        // Indexed by the number behind Depth, so the order here has to follow that enum.
        static const GLenum funcs[] = {GL_LEQUAL, GL_LESS, GL_ALWAYS, GL_EQUAL, GL_GREATER};
        glDepthFunc(funcs[static_cast<int>(test)]);
    }
    if (g_state.depthWrite != static_cast<int>(write)) {
        g_state.depthWrite = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void BindTexture(int unit, GLuint tex) {
    if (unit < 0 || unit >= 16) return;
    // Uploads and sampler changes that follow act on the active unit, so the unit is made active even
    // when it already holds `tex`: otherwise a texture sent again (the glyph atlas, twice in a frame)
    // overwrote whichever texture the last draw had left on its unit.
    if (g_state.activeUnit != unit) {
        g_state.activeUnit = unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
    if (g_state.textures[unit] == tex) return;
    g_state.textures[unit] = tex;
    glBindTexture(GL_TEXTURE_2D, tex);
}

void SetScreenFramebuffer(int w, int h) {
    if (!Available()) return;
    // Nothing to do when the size is unchanged. After a failed attempt the stored size is 0, so
    // the same request is tried again.
    if (w == g_screenW && h == g_screenH && (w == 0 || g_screenFbo.Valid())) return;
    if (g_screenFbo.Valid()) glDeleteFramebuffers(1, &g_screenFbo.id);
    if (g_screenColor.Valid()) glDeleteRenderbuffers(1, &g_screenColor.id);
    if (g_screenDepth.Valid()) glDeleteRenderbuffers(1, &g_screenDepth.id);
    g_screenFbo.Forget();
    g_screenColor.Forget();
    g_screenDepth.Forget();
    g_screenW = g_screenH = 0;
    if (w > 0 && h > 0) {
        g_screenW = w;
        g_screenH = h;
        g_screenFbo.gen = g_screenColor.gen = g_screenDepth.gen = Generation();
        glGenRenderbuffers(1, &g_screenColor.id);
        glBindRenderbuffer(GL_RENDERBUFFER, g_screenColor.id);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &g_screenDepth.id);
        glBindRenderbuffer(GL_RENDERBUFFER, g_screenDepth.id);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &g_screenFbo.id);
        glBindFramebuffer(GL_FRAMEBUFFER, g_screenFbo.id);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g_screenColor.id);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  g_screenDepth.id);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error(
                "Graphics: the letterboxed picture's framebuffer is incomplete; drawing to the window");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &g_screenFbo.id);
            g_screenFbo.Forget();
            g_screenW = g_screenH = 0;
        }
    }
    // The steps above changed the GL binding, so the current target is bound again; with no render
    // texture set, this picks up the new screen framebuffer or the window.
    BindTarget(g_target);
}

GLuint ScreenFramebuffer() {
    return g_screenFbo.Valid() ? g_screenFbo.id : 0;
}

// Binds without consulting the cache, which also repairs bindings changed by direct GL calls. A
// texture with no framebuffer counts as the screen. The viewport is left alone, so callers set it
// themselves.
void BindTarget(RenderTexture* rt) {
    GLuint fbo = ScreenFramebuffer();
    if (rt) {
        fbo = rt->NativeFramebuffer();
        if (fbo == 0) rt = nullptr;
    }
    g_target = rt;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (rt) {
        g_targetW = rt->width();
        g_targetH = rt->height();
    } else {
        g_targetW = Screen::width();
        g_targetH = Screen::height();
    }
}

int TargetWidth() {
    return g_targetW > 0 ? g_targetW : Screen::width();
}
int TargetHeight() {
    return g_targetH > 0 ? g_targetH : Screen::height();
}
RenderTexture* CurrentTarget() {
    return g_target;
}

void SetViewport(int x, int y, int w, int h) {
    glViewport(x, y, w, h);
}

GLuint FullscreenVao() {
    // Core profiles refuse to draw without a vertex array bound, even when the draw reads no
    // attributes.
    if (!g_fullscreenVao.Valid()) {
        g_fullscreenVao.gen = Generation();
        glGenVertexArrays(1, &g_fullscreenVao.id);
    }
    return g_fullscreenVao.id;
}

void CheckErrors(const char* where) {
    // GL can hold several error flags, hence the loop; the limit of 8 ends it if glGetError keeps
    // reporting an error.
    for (int i = 0; i < 8; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        Log::Error("GL error 0x", std::hex, e, std::dec, " at ", where);
    }
}

}  // namespace engine::gl

/*
 * Builds a GL program from a vertex and a fragment source and sets its uniforms by name. Build
 * comes first, since the id it stores is what the other methods hand to GL. Set writes to the
 * program in use at that moment, so Use on the same object must come before it.
 */
#include "render/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace bc {

namespace {

GLuint Compile(GLenum stage, const char* body, std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const std::string source = ShaderPreamble(version) + body;
  const char* text = source.c_str();
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    // The log has to be read before this delete. 0 can stand for failure because GL never gives
    // that name to a shader.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string ShaderPreamble(const char* glVersion) {
  const std::string version = glVersion ? glVersion : "";
  // rfind from position 0 matches at the start only: "OpenGL ES 3.0" passes, "4.6.0" does not. A
  // null version counts as empty and gets the desktop line.
  if (version.rfind("OpenGL ES", 0) == 0) return "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
  }
  return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

// An unknown or optimised-out name gives -1, which the glUniform calls ignore without an error.
int GlProgram::Location(const char* name) const { return glGetUniformLocation(id_, name); }

void GlProgram::Set(const char* name, const Mat4& value) const {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

void GlProgram::Set(const char* name, const Vec3& value) const {
  glUniform3fv(Location(name), 1, glm::value_ptr(value));
}

void GlProgram::Set(const char* name, float value) const { glUniform1f(Location(name), value); }
void GlProgram::Set(const char* name, int value) const { glUniform1i(Location(name), value); }

}  // namespace bc

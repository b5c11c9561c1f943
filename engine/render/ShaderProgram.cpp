/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up uniforms by
 * name. Build has to succeed before Use and Uniform are of use, and all of it, the destructor
 * included, needs the GL context current.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

namespace engine {

namespace {

// Returns 0 on failure, which is never a valid shader name, with up to 1023 characters of the log
// in `error`.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (_program) glDeleteProgram(_program);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vs);
  glAttachShader(_program, fs);
  glLinkProgram(_program);
  // The linked program no longer needs the shader objects; while attached they are only marked,
  // and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (ok) return true;
  char log[1024] = {};
  glGetProgramInfoLog(_program, sizeof log, nullptr, log);
  error = log;
  glDeleteProgram(_program);
  _program = 0;
  return false;
}

void ShaderProgram::Use() const {
  glUseProgram(_program);
}

int ShaderProgram::Uniform(const char* name) {
  if (auto it = _uniforms.find(name); it != _uniforms.end()) return it->second;
  const int location = glGetUniformLocation(_program, name);
  // A name that isn't found is cached too, as -1, which glUniform calls silently ignore.
  _uniforms.emplace(name, location);
  return location;
}

}  // namespace engine

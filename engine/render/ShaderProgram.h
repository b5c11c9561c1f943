#pragma once
// ShaderProgram: a linked GLSL program (vertex + fragment) with cached uniform locations.

#include <map>
#include <string>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with the compiler's message in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const;
  int Uniform(const char* name);
  unsigned Id() const { return _program; }

 private:
  unsigned _program = 0;
  std::map<std::string, int, std::less<>> _uniforms;
};

}  // namespace engine

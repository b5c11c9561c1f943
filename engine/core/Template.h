#pragma once
// Template: a parsed JSON description of an object tree, instantiated by World::Instantiate.
//
// Document: {"name", "tag", "layer", "active", "position": [x,y,z], "rotation": [euler degrees x,y,z] or
// a quaternion [x,y,z,w], "scale": [x,y,z], "components": [{"type": "TypeName", "enabled": true,
// "fields": {...}}], "children": [...]}. A child {"template": "Other/Path", ...} nests another template;
// name, tag, layer, active, position, rotation and scale given beside it override the nested root's.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace engine {

class Template {
 public:
  Template(std::string path, nlohmann::json root) : _path(std::move(path)), _root(std::move(root)) {}

  // The resource path it was loaded from ("Popups/Waiting"), or a label for templates made in code.
  const std::string& Path() const { return _path; }
  const nlohmann::json& Root() const { return _root; }

 private:
  std::string _path;
  nlohmann::json _root;
};

}  // namespace engine

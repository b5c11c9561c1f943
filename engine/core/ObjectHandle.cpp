/*
 * Takes a token only from a live object; null or destroyed ones read as none.
 */
#include "engine/core/ObjectHandle.h"

#include "engine/core/GameObject.h"

namespace engine {

ObjectHandle::ObjectHandle(GameObject* object) : _object(object) {
  if (object && !object->IsDestroyed()) _token = object->HandleToken();
}

}  // namespace engine

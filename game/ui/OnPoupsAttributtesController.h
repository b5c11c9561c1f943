#pragma once
// OnPoupsAttributtesController: as OnPoupsSkillsController, for the attributes panel, whose 2.32 aspect
// ratio is fixed by its template's layout.

#include "game/ui/OnPoupsSkillsController.h"

namespace game {

class OnPoupsAttributtesController : public OnPoupsSkillsController {};

}  // namespace game

#pragma once
// AdsService: rewarded video adverts. Its behaviour arrives with its feature.

namespace game {

class AdsService {};

}  // namespace game

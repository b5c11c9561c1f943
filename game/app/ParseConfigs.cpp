/*
 * Requests one title-data entry, parses it into a new DataHolder and rebinds the container to it.
 * Only success ends the action; each failure shows a popup whose button sends the request again.
 */
#include "game/app/ParseConfigs.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/SerializeHelper.h"

#include "engine/di/Container.h"
#include "engine/log/Log.h"

namespace game {

void ParseConfigs::Action() {
  DownloadConfigs();
  StartRoutine(EndOfFrame());
}

void ParseConfigs::DownloadConfigs() {
  _titleCloudStorage->GetTitleData(
      {DataHolder::TitleDataKey(ARENA_VERSION)},
      [this](const ITitleCloudStorage::TitleData& configs) { OnSuccessed(configs); },
      [this] { ShowError(); });
}

void ParseConfigs::OnSuccessed(const std::map<std::string, std::string>& configs) {
  auto entry = configs.find(DataHolder::TitleDataKey(ARENA_VERSION));
  if (entry == configs.end()) {
    engine::log::Error("ParseConfigs: ContainsKey(dataholder)");
    ShowError();
    return;
  }
  try {
    auto dataHolder = std::make_shared<DataHolder>(SerializeHelper::Parse<DataHolder>(entry->second));
    // SetDone follows the rebind, so that the next action is injected with the new DataHolder. A
    // parse error skips both and leaves the earlier binding in place.
    _container->Rebind(std::move(dataHolder));
    SetDone();
  } catch (const std::exception& error) {
    engine::log::Error("ParseConfigs: parse error: {}", error.what());
    ShowError();
  }
}

void ParseConfigs::ShowError() {
  ShowErrorPopup(ErrorText, [this] { DownloadConfigs(); });
}

}  // namespace game

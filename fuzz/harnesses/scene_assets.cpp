// The data assets the scene's content reads for itself (a modded or damaged install): the
// first line names the file, the rest is its text, read into the struct the content loads.
#include "fuzz/support/NamedAsset.h"
#include "game/content/BasketAsset.h"
#include "game/content/BoostersAsset.h"
#include "game/content/ChallengeAsset.h"
#include "game/content/MatchAssets.h"
#include "game/content/SoundsAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::AssetReaders readers = {
        {"basket.json", fuzz::JsonAsset<game::BasketAsset>()},
        {"boosters.json", fuzz::JsonAsset<game::BoostersAsset>()},
        {"challenge.json", fuzz::JsonAsset<game::ChallengeAsset>()},
        {"match.json", fuzz::JsonAsset<game::MatchAsset>()},
        {"sounds.json", fuzz::JsonAsset<game::SoundsAsset>()},
        {"league.json", fuzz::JsonAsset<game::LeagueAsset>()},
    };
    fuzz::ReadNamedAsset(readers, data, size);
    return 0;
}

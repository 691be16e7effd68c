#pragma once
// The user's own team: saved in "selected_team", it gives the training court and the user's
// uniform. Every TRANSFER_OFFER_RANGE taken win rewards the manager offers a move to an
// ordinary team (left card) or a legend team (right card), each with a cash bonus.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/core/Singleton.h"
#include "game/players/OpponentTeams.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Left card's cash → right card's cash, in offer order.
using CashPairs = std::vector<std::pair<int, int>>;

struct TransferOffer {
    const OpponentTeamData* normalTeam = nullptr;
    const OpponentTeamData* legendTeam = nullptr;
    std::pair<int, int> cashPair;
    int offerIndex = 0;
};

class TeamSelectionManager : public engine::Behaviour {
public:
    static inline SceneInstance<TeamSelectionManager> Instance;
    // After the user takes an offer: the league swaps the team out, the uniform follows.
    static inline engine::Event<const OpponentTeamData&> OnTeamChanged;

    static constexpr const char* SelectedTeamPrefKey = "selected_team";
    static constexpr const char* TransferOfferCounterPrefKey = "offer_counter";
    static constexpr int DEFAULT_TEAM_ID = 100;
    static constexpr float DEFAULT_OFFER_RANGE = 10.0f;
    static const CashPairs BUILT_IN_CASH_PAIRS;

    const OpponentTeamsData* TeamInfoList = nullptr; // set before Awake; its default is DefaultTeam

    void Awake() override;
    void OnDestroy() override;

    const OpponentTeamData& TeamInfo() const { return _teamInfo; }
    const OpponentTeamData& GetSelectedTeam(int id) const;
    int GetTeamId() const;
    int OfferIndex() const { return _offerIndex; }
    const CashPairs& OfferCashPairs() const { return _offerCashPairs; }

    // One taken win reward: counts it and, on every range-th one, shows the offer screen.
    // Returns the offer made, if any.
    std::optional<TransferOffer> OnTeamDefeated();
    void SetTeam(const OpponentTeamData& team, int cash);
    void SentEvent(const OpponentTeamData& team, int cash) const;
    void InitializeCashPairs();
    // The remote pair list "left,right;left,right"; blank pieces skipped. nullopt when a
    // piece is not two integers, a left value repeats, or nothing is left.
    static std::optional<CashPairs> ParseCashPairs(std::string_view text);

private:
    OpponentTeamData _teamInfo;
    int _offerIndex = 0;
    CashPairs _offerCashPairs = BUILT_IN_CASH_PAIRS;
};

} // namespace game

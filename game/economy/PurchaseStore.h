#pragma once
// Saves a bought level together with the balance after paying for it: both or neither, also
// when the process is killed between the two writes.
//
// The preference store commits each write on its own. Until it can group writes, the pair is
// first written as one text record (a single write, so itself whole), then the two integers,
// then the record is deleted; a start-up that finds the record finishes the writes from it.
// This is the one place a purchase writes, so grouping writes later replaces only this file.
#include <string_view>

namespace engine {
class Preferences;
}

namespace game {

class PurchaseStore {
public:
    static constexpr const char* PENDING_PREF = "pending_purchase";

    static void Commit(engine::Preferences& prefs, std::string_view levelKey, int level, std::string_view moneyKey,
                       int money);
    // Finishes a purchase a kill interrupted; a record that cannot be read is dropped with one log line.
    static void Recover(engine::Preferences& prefs);
};

} // namespace game

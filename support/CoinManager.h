#pragma once
// The player's coin balance, kept in the preference store.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Brenvik {

/// Single-instance service: the first one registers in `Instance` and survives scene loads; a
/// later copy removes its own object at once in its creation step. Every change is written
/// through to "BRENVIK_COINS" (not flushed).
class CoinManager : public engine::Component {
  public:
    static constexpr const char* PPK_COINS = "BRENVIK_COINS";

    /// The registered instance; empty when there is none.
    static const engine::Ref<CoinManager>& Instance() { return instance_; }
    /// The new balance after every change. Starts with a do-nothing handler.
    static engine::Event<int> CoinsUpdated;
    /// The notification back to its process-start handler (tests).
    static void resetStatics();

    int Coins() const { return _coins; }
    /// Reloads the balance from the store (`initialCoins` when absent). No notification.
    void Reset();
    void AddCoins(int amount);
    /// The balance may go below zero.
    void RemoveCoins(int amount);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    int initialCoins = 0;
    int _coins = 0;
    static engine::Ref<CoinManager> instance_;
};

}  // namespace Brenvik

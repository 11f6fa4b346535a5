/*
 * Keeps the coin balance in memory and mirrors it to the preference store. The balance is 0 until
 * the start step loads it through Reset. Each add or remove clamps the sum, stores it and then
 * notifies, so a handler that reads the store finds the new balance.
 */
#include "support/CoinManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace Brenvik {

namespace {

int saturated(long long sum) {
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

engine::Ref<CoinManager> CoinManager::instance_;
engine::Event<int> CoinManager::CoinsUpdated{[](int) {}};

void CoinManager::resetStatics() {
    // Drops every subscriber, not just the default one; the registered instance and its balance
    // stay.
    CoinsUpdated.clear();
    CoinsUpdated.subscribe([](int) {});
}

void CoinManager::onCreate() {
    if (instance_) {
        scene().destroyImmediate(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void CoinManager::onStart() { Reset(); }

void CoinManager::Reset() { _coins = runtime().prefs().getInt(PPK_COINS, initialCoins); }

void CoinManager::AddCoins(int amount) {
    // A count at the top of int stays there rather than wrapping to a debt.
    _coins = saturated(static_cast<long long>(_coins) + amount);
    runtime().prefs().setInt(PPK_COINS, _coins);
    CoinsUpdated.invoke(_coins);
}

void CoinManager::RemoveCoins(int amount) {
    // Widened before subtracting: 0 minus an amount of -2147483648 is 2147483648, which is then
    // held at 2147483647.
    _coins = saturated(static_cast<long long>(_coins) - amount);
    runtime().prefs().setInt(PPK_COINS, _coins);
    CoinsUpdated.invoke(_coins);
}

}  // namespace Brenvik

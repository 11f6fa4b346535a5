#pragma once
// The game's view of its store: a store error is reported and play goes on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {

/// Wraps a store so that no PrefsError reaches the game: a read that fails gives the default,
/// a write that fails is dropped, and each failure goes to the reporter with its reason. The
/// next write tries the store again. A failed read moves the revision, so that a reader keeping
/// the default it was given reads again. Inside `transaction` a failure undoes the transaction's
/// writes (all or nothing) and is reported once.
class GuardedPrefs final : public Prefs {
  public:
    using Reporter = std::function<void(const std::string& why)>;

    GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter);

    int getInt(const std::string& key, int defaultValue = 0) const override;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string getString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    std::vector<std::string> keys() const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;
    void transaction(const std::function<void()>& body) override;
    void flush() override;
    const std::string& path() const override { return inner_->path(); }
    uint64_t revision() const override {
        const uint64_t inner = inner_->revision();
        return failedAt_ > inner ? failedAt_ : inner;
    }

    Prefs& inner() { return *inner_; }

  private:
    /// Runs `call`; a PrefsError is reported and `fallback` returned, but inside a transaction
    /// it goes on, so that the transaction is undone.
    template <class T, class Call>
    T guard(Call&& call, T fallback) const;

    std::unique_ptr<Prefs> inner_;
    Reporter reporter_;
    mutable int transactionDepth_ = 0;
    /// A fresh revision taken at the latest failure: later than any the inner store had shown.
    mutable uint64_t failedAt_ = 0;
};

}  // namespace engine

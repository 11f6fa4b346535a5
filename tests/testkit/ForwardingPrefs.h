#pragma once
// A store in memory behind a wrapper that tests override one call of (to count it, or fail it).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace prefs_test {

/// Passes every call to a store in memory of its own.
class ForwardingPrefs : public engine::Prefs {
  public:
    int getInt(const std::string& k, int d) const override { return inner_->getInt(k, d); }
    float getFloat(const std::string& k, float d) const override { return inner_->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) const override {
        return inner_->getString(k, d);
    }
    void setInt(const std::string& k, int v) override { inner_->setInt(k, v); }
    void setFloat(const std::string& k, float v) override { inner_->setFloat(k, v); }
    void setString(const std::string& k, const std::string& v) override { inner_->setString(k, v); }
    bool hasKey(const std::string& k) const override { return inner_->hasKey(k); }
    std::vector<std::string> keys() const override { return inner_->keys(); }
    void deleteKey(const std::string& k) override { inner_->deleteKey(k); }
    void deleteAll() override { inner_->deleteAll(); }
    void transaction(const std::function<void()>& body) override { inner_->transaction(body); }
    void flush() override { inner_->flush(); }
    const std::string& path() const override { return inner_->path(); }
    uint64_t revision() const override { return inner_->revision(); }

  private:
    std::unique_ptr<engine::Prefs> inner_ = engine::Prefs::openInMemory();
};

}  // namespace prefs_test

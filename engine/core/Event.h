#pragma once
// Multicast notifications: a list of handlers run in subscription order when the event is raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// A notification with arguments `Args`. Handlers are named by the token `subscribe` returns,
/// since std::function has no equality. Raising runs the handlers subscribed at that moment; a
/// handler may subscribe or unsubscribe (itself too): one removed during a raise that has not run
/// yet does not run, one added during a raise runs from the next raise on.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    /// Names one subscription; 0 names none.
    using Token = uint64_t;

    Event() = default;
    /// An event that starts with one handler (e.g. a do-nothing handler kept for the whole run).
    explicit Event(Handler initial) { subscribe(std::move(initial)); }

    Token subscribe(Handler handler) {
        if (!handler) return 0;
        auto entry = std::make_shared<Entry>(Entry{++lastToken_, std::move(handler), true});
        entries_.push_back(entry);
        return entry->token;
    }
    /// Returns false when the token names no current subscription.
    bool unsubscribe(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->live = false;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }
    bool empty() const { return entries_.empty(); }
    size_t handlerCount() const { return entries_.size(); }
    void clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }

  private:
    struct Entry {
        Token token;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace engine

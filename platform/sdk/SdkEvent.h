#pragma once
// An event an SDK raises for the game (an interstitial became ready, a load failed). The game subscribes a
// handler and keeps the token it gets, and withdraws exactly that handler with it later: a token that was
// never handed out, or was already withdrawn, removes nothing. Handlers run in the order they subscribed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sky {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;
    // Told of every subscribe and withdraw ("subscribe" or "unsubscribe", the event's name).
    using Observer = std::function<void(const char* call, const std::string& event)>;

    explicit SdkEvent(std::string name) : name_(std::move(name)) {}

    // Returns the handler's token (never 0).
    int Subscribe(Handler handler) {
        const int token = ++lastToken_;
        handlers_.push_back({token, std::move(handler)});
        if (observer_) observer_("subscribe", name_);
        return token;
    }
    // False when the token subscribes nothing here.
    bool Unsubscribe(int token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->token == token) {
                handlers_.erase(it);
                if (observer_) observer_("unsubscribe", name_);
                return true;
            }
        return false;
    }
    // A handler may subscribe or withdraw while the event runs; the run goes over the list as it stood.
    void Raise(Args... args) const {
        const auto now = handlers_;
        for (const auto& h : now)
            h.handler(args...);
    }

    size_t subscriberCount() const { return handlers_.size(); }
    const std::string& name() const { return name_; }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    struct Entry {
        int token;
        Handler handler;
    };
    std::string name_;  // as the events file names it
    std::vector<Entry> handlers_;
    int lastToken_ = 0;
    Observer observer_;
};

}  // namespace sky

// A parameterless notification of the SDK that callers subscribe to and leave by token; what the
// SDK's event hub is made of.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Adrova {

class Signal {
  public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;  // never 0, so 0 can mean "not subscribed"

    Token Subscribe(Handler handler) {
        if (!handler) return 0;
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    // Calls the handlers subscribed when the call began; one may unsubscribe itself or others.
    void Raise() const {
        const auto snapshot = handlers_;
        for (const auto& [token, handler] : snapshot)
            if (Subscribed(token)) handler();
    }
    bool Subscribed(Token token) const {
        for (const auto& entry : handlers_)
            if (entry.first == token) return true;
        return false;
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

// The SDK's notifications. The ads half will add its own signals here.
struct EventHub {
    // Raised once, when the SDK has finished its start-up and sends events at once.
    Signal onInitialized;
};

}  // namespace Adrova

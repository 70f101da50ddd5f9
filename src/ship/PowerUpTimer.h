#pragma once
// How long one power-up still runs, in game time. A new start restarts it at full length.

namespace sky {

class PowerUpTimer {
  public:
    float duration = 10;  ///< seconds (editor value)

    void Start(float now) {
        running_ = true;
        start_ = now;
    }
    void Stop() { running_ = false; }
    bool running() const { return running_; }
    /// Game time of the latest start.
    float start() const { return start_; }
    /// The share of the duration still left: 1 at the start, 0 or below once it has run out.
    float Left(float now) const { return 1 - (now - start_) / duration; }
    bool Expired(float now) const { return duration <= now - start_; }

  private:
    bool running_ = false;
    float start_ = 0;
};

}  // namespace sky

/*
 * Hands transfers from the calling thread to one worker through a locked inbox. The worker empties
 * the inbox into its CurlMulti and pumps it until told to stop; Wakeup cuts its wait short.
 */
#include "platform/curl/CurlThreadTransport.h"

#include "platform/WebTransfer.h"

namespace sky {

CurlThreadTransport::CurlThreadTransport() : worker_([this] { Run(); }) {}

CurlThreadTransport::~CurlThreadTransport() {
    stopping_ = true;
    multi_.Wakeup();
    worker_.join();
    // The worker has joined, so this thread may now use multi_.
    for (auto& transfer : inbox_) multi_.Add(std::move(transfer));  // finished by the multi's destructor
}

void CurlThreadTransport::Start(std::shared_ptr<WebTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(transfer));
    }
    multi_.Wakeup();
}

void CurlThreadTransport::Run() {
    while (!stopping_) {
        std::vector<std::shared_ptr<WebTransfer>> arrived;
        {
            std::lock_guard lock(mutex_);
            arrived.swap(inbox_);
        }
        for (auto& transfer : arrived) multi_.Add(std::move(transfer));
        multi_.Pump(kWaitMs);
    }
}

}  // namespace sky

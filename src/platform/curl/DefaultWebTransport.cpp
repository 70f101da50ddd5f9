// Desktop builds carry web requests with curl: on a worker thread, or polled when built without threads.
#include "platform/WebTransport.h"

#if SKY_THREADS
#include "platform/curl/CurlThreadTransport.h"
#else
#include "platform/curl/CurlPolledTransport.h"
#endif

namespace sky {

std::unique_ptr<WebTransport> WebTransport::MakeDefault() {
#if SKY_THREADS
    return std::make_unique<CurlThreadTransport>();
#else
    return std::make_unique<CurlPolledTransport>();
#endif
}

}  // namespace sky

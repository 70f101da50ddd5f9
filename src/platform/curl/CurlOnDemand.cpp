// The libcurl functions CurlMulti calls, loaded with the library when the first network transfer
// starts (see LazyLibrary): sessions that read only shipped content never load it. Without the
// library, transfers fail as "network unavailable".
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/desktop/LazyLibrary.h"

namespace sky {
namespace {

struct Curl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
};

// Every function, or none: null when the library or one of them is missing.
Curl* Load() {
    static LazyLibrary l("libcurl.so.4");
    static Curl c;
    const bool all =
        l.Bind(c.global_init, "curl_global_init") & l.Bind(c.global_cleanup, "curl_global_cleanup") &
        l.Bind(c.easy_init, "curl_easy_init") & l.Bind(c.easy_cleanup, "curl_easy_cleanup") &
        l.Bind(c.easy_setopt, "curl_easy_setopt") & l.Bind(c.easy_getinfo, "curl_easy_getinfo") &
        l.Bind(c.easy_strerror, "curl_easy_strerror") & l.Bind(c.multi_init, "curl_multi_init") &
        l.Bind(c.multi_cleanup, "curl_multi_cleanup") & l.Bind(c.multi_add_handle, "curl_multi_add_handle") &
        l.Bind(c.multi_remove_handle, "curl_multi_remove_handle") &
        l.Bind(c.multi_perform, "curl_multi_perform") & l.Bind(c.multi_poll, "curl_multi_poll") &
        l.Bind(c.multi_wakeup, "curl_multi_wakeup") & l.Bind(c.multi_info_read, "curl_multi_info_read");
    return all ? &c : nullptr;
}

Curl* Api() {
    static Curl* api = Load();
    return api;
}

}  // namespace
}  // namespace sky

using sky::Api;

// Without the library nothing gets past curl_global_init and curl_multi_init, whose failures
// CurlMulti reports; the rest answer as for a bad handle.
CURLcode curl_global_init(long flags) {
    return Api() ? Api()->global_init(flags) : CURLE_FAILED_INIT;
}
void curl_global_cleanup(void) {
    if (Api()) Api()->global_cleanup();
}
CURL* curl_easy_init(void) {
    return Api() ? Api()->easy_init() : nullptr;
}
void curl_easy_cleanup(CURL* easy) {
    if (Api()) Api()->easy_cleanup(easy);
}
// The option's number tells the type of its one argument.
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
    if (!Api()) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = Api()->easy_setopt(easy, option, va_arg(args, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = Api()->easy_setopt(easy, option, va_arg(args, curl_off_t));
    } else {
        result = Api()->easy_setopt(easy, option, va_arg(args, void*));  // data and function pointers
    }
    va_end(args);
    return result;
}
CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
    if (!Api()) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    CURLcode result = Api()->easy_getinfo(easy, info, va_arg(args, void*));
    va_end(args);
    return result;
}
const char* curl_easy_strerror(CURLcode code) {
    return Api() ? Api()->easy_strerror(code) : "network unavailable";
}
CURLM* curl_multi_init(void) {
    return Api() ? Api()->multi_init() : nullptr;
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
    return Api() ? Api()->multi_cleanup(multi) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    return Api() ? Api()->multi_add_handle(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    return Api() ? Api()->multi_remove_handle(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return Api() ? Api()->multi_perform(multi, running) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready) {
    return Api() ? Api()->multi_poll(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_wakeup(CURLM* multi) {
    return Api() ? Api()->multi_wakeup(multi) : CURLM_BAD_HANDLE;
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    return Api() ? Api()->multi_info_read(multi, left) : nullptr;
}

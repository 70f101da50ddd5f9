/*
 * Collects what belongs in front of a frame in pending_ and writes it out when EndFrame closes
 * that frame. Frames of the standard length are only counted in run_, and WriteRun turns the count
 * into one line once something has to follow them. The count must reach the file before the
 * pending lines, or input would move to an earlier frame. Notes made before Begin are dropped.
 */
#include "app/ReplayRecorder.h"

#include "app/ReplayHeader.h"
#include "app/ScriptSession.h"
#include "platform/Engine.h"

namespace sky {
namespace {
constexpr auto Exact = &ReplayHeader::Exact;
}  // namespace

ReplayRecorder::~ReplayRecorder() {
    if (!begun_) return;
    WriteRun();
    // Commands noted since the last EndFrame are kept too, with no frame line after them.
    for (const std::string& line : pending_) file_ << line << "\n";
}

std::string ReplayRecorder::Open(const std::string& path) {
    file_.open(path, std::ios::trunc | std::ios::binary);
    return file_ ? "" : "cannot write the replay " + path;
}

void ReplayRecorder::Begin(const ReplayHeader& header, const Engine& engine) {
    header.Write(file_);
    file_.flush();
    screen_ = header.screen;
    engine_ = &engine;
    begun_ = true;
}

void ReplayRecorder::Note(const std::string& command) {
    if (begun_) pending_.push_back(command);
}

void ReplayRecorder::Note(const Input::Event& e) {
    switch (e.kind) {
        case Input::EventKind::Down:
        case Input::EventKind::Move:
            Note(std::string("pointer ") + (e.kind == Input::EventKind::Down ? "down " : "move ") +
                 Exact(e.position.x) + " " + Exact(e.position.y));
            break;
        case Input::EventKind::Up:
            Note("pointer up");
            break;
        case Input::EventKind::Steer:
            Note("steer " + Exact(e.position.x) + " " + Exact(e.position.y));
            break;
        case Input::EventKind::Navigate:
            // Sideways wins over up and down: (0.5, 1) gives "right", and (0, 0) falls through to
            // "down".
            Note(std::string("ui ") + (e.position.x < 0   ? "left"
                                       : e.position.x > 0 ? "right"
                                       : e.position.y > 0 ? "up"
                                                          : "down"));
            break;
        case Input::EventKind::Submit:
            Note("ui press");
            break;
    }
}

void ReplayRecorder::NoteScreen(const Screen& s) {
    if (!begun_ ||
        (s.width == screen_.width && s.height == screen_.height && s.pixelDensity == screen_.pixelDensity)) {
        return;
    }
    screen_ = s;
    Note("screen " + std::to_string(s.width) + " " + std::to_string(s.height) + " " + Exact(s.pixelDensity));
}

// The share the frame read after drawing; it goes in front of the frame, with the input.
void ReplayRecorder::NotePrepared(float share) {
    // An unchanged share must add no line, since any pending line breaks up the run of frames.
    if (share == prepared_) return;
    prepared_ = share;
    Note("prepared " + Exact(share));
}

void ReplayRecorder::EndFrame(float seconds) {
    if (!begun_) return;
    NotePrepared(engine_->preparedShare());
    if (!pending_.empty()) {
        // Three standard frames, one with a press and two more give "frames 3", "ui press",
        // "frames 3": the frame with the press opens the new run.
        WriteRun();
        for (const std::string& line : pending_) file_ << line << "\n";
        pending_.clear();
    }
    if (seconds == ScriptSession::kFrameSeconds) {
        ++run_;
        return;
    }
    WriteRun();
    file_ << "frame " << Exact(seconds) << "\n";
    file_.flush();
}

void ReplayRecorder::WriteRun() {
    if (run_ == 0) return;
    file_ << "frames " << run_ << "\n";
    run_ = 0;
    file_.flush();
}

}  // namespace sky

// One turn appended to a 500-turn transcript: the chat's rows (made once per
// turn, only the new one built) against the same texts laid out as plain
// labels.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ivukit-ui/chat/view/ivu_chat_view.h"
#include "support/qt_bench_main.h"

namespace {

// Builds one turn from its id. Even ids are the user's question and odd ids the answer, and the
// key is "K" plus the id, so id 7 gives an ivu turn keyed "K7".
ivukit::IvuTurn chatBenchTurn(int id, qevkit::TimePoint at) {
    ivukit::IvuTurn turn;
    turn.id = id;
    turn.role = id % 2 == 0 ? ivukit::IvuTurn::Role::you : ivukit::IvuTurn::Role::ivu;
    turn.lines = {id % 2 == 0 ? "How is harbor doing?" : "Harbor is complete and clean. LOW in util.rs:4."};
    turn.key = "K" + std::to_string(id);
    turn.at = at;
    return turn;
}

void appendToChatTranscript(benchmark::State& state) {
    // Time comes from a manual clock that this benchmark never advances, so it does not move
    // during the run.
    auto clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui(clock);
    ivukit::IvuAskSession::Collaborators c;
    c.gui = &gui;
    c.now = [clock] { return clock->now(); };
    ivukit::IvuAskSession session(std::move(c));
    // The 500 turns are added before the view exists, so the first show lays out the full
    // transcript outside the timed loop.
    for (int i = 0; i < 500; ++i) session.editableTurns().push_back(chatBenchTurn(session.takeId(), clock->now()));
    ivukitui::IvuChatView::Parts parts;
    parts.kind = qevkit::HonestState::Kind::completeWithFindings;
    parts.ask = &session;
    parts.timing = {&gui, clock};
    parts.calendar = {"UTC", "en"};
    ivukitui::IvuChatView view(std::move(parts));
    // Showing the view and processing events once lays out the existing rows before timing starts.
    view.resize(520, 640);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each iteration appends one turn and refreshes. The event pass lets the work that the
        // refresh posts run inside the timed part.
        session.editableTurns().push_back(chatBenchTurn(session.takeId(), clock->now()));
        view.refresh();
        QCoreApplication::processEvents();
    }
}
// Fixed at 60 iterations, so the transcript ends at 560 turns in every run.
BENCHMARK(appendToChatTranscript)->Iterations(60)->Unit(benchmark::kMillisecond);

// The baseline: the same texts as word-wrapped QLabels in one vertical layout, with no session or
// chat model.
void appendToPlainLabels(benchmark::State& state) {
    QWidget list;
    auto* column = new QVBoxLayout(&list);
    // A default time point; only the first line of each turn is shown, so the time goes unused.
    const qevkit::TimePoint at{};
    for (int i = 0; i < 500; ++i) {
        auto* label = new QLabel(QString::fromStdString(chatBenchTurn(i, at).lines.front()));
        label->setWordWrap(true);
        column->addWidget(label);
    }
    list.resize(520, 640);
    list.show();
    QCoreApplication::processEvents();
    // Ids continue from 500, so the parity, and with it which of the two texts is shown, keeps
    // alternating as in the chat benchmark.
    int next = 500;
    for (auto _ : state) {
        auto* label = new QLabel(QString::fromStdString(chatBenchTurn(next++, at).lines.front()));
        label->setWordWrap(true);
        column->addWidget(label);
        // adjustSize recomputes the widget's size with the new label inside the timed iteration.
        list.adjustSize();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(appendToPlainLabels)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

// Starts through the shared Qt benchmark entry point in the support header rather than the
// library's own main.
int main(int argc, char** argv) { return benchsupport::runQtBenchmarks(argc, argv); }

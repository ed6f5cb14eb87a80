// The Ask conversation: a saved conversation of 200 messages whose answers are 20 kB of Markdown each, from its
// decoded record to the dock's conversation laid out and painted, scrolled to the newest message; and the Markdown
// pass alone (line blocks and inline runs) over the same answers, in MB/s; and one 64 kB answer line full of "**"
// that never close, the worst line an answer can hold.
//
// Usage: bench_assistant [rounds (default 15)]
#include "BenchTiming.h"
#include "assistant/AssistantRecords.h"
#include "assistant/MarkdownText.h"
#include "assistant/views/ConversationView.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <cstdio>

namespace {
// About 20 kB of the assistant's Markdown: headings, bullets, paragraphs with bold, emphasis, code and links.
QString longAnswer(int n)
{
    QString out;
    int i = 0;
    while (out.size() < 20000) {
        out += QStringLiteral("## Item %1.%2 of the board pack\n").arg(n).arg(i);
        out += QStringLiteral("The board **approved** the minutes of the previous meeting as a *true record*, with "
                              "the audit committee's `risk-register` note and [the pack](/packs/%1) attached.\n")
                   .arg(i);
        out += QStringLiteral("- Revenue was up **8%** on the quarter, ahead of the budget\n"
                              "- The auditors will be booked for the year-end review by ~~March~~ February\n"
                              "1. A numbered line stays a paragraph\n\n");
        ++i;
    }
    return out;
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerFonts();
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    QJsonArray messages;
    qsizetype answerBytes = 0;
    for (int i = 0; i < 100; ++i) {
        messages.append(QJsonObject{{"role", "user"}, {"content", QStringLiteral("Question %1").arg(i)}});
        const QString answer = longAnswer(i);
        answerBytes += answer.toUtf8().size();
        messages.append(QJsonObject{{"role", "assistant"}, {"content", answer}, {"steps", QJsonArray{"Search"}}});
    }
    const ChatSession session =
        json::decode<ChatSession>(QJsonObject{{"id", "bench"}, {"title", "Bench"}, {"messages", messages}});

    // Markdown pass: every answer through blocks and inline runs.
    const double markdownUs = medianMicros(rounds, [&] {
        qsizetype runs = 0;
        for (const ChatMessage& m : session.messages)
            for (const Markdown::Block& block : Markdown::blocks(m.content))
                runs += Markdown::inlineRuns(block.text).size();
        if (runs == 0)
            std::abort();
    });
    const double mbPerSecond = double(answerBytes) / 1e6 / (markdownUs / 1e6);

    const QString unclosed = QStringLiteral("**a ").repeated(16 * 1024);
    const double unclosedUs = medianMicros(rounds, [&] {
        if (Markdown::inlineRuns(unclosed).size() != 1)
            std::abort();
    });
    const double unclosedMs = unclosedUs / 1000;

    // The conversation from its decoded record to laid out and painted at the dock's size.
    QImage canvas(344, 700, QImage::Format_ARGB32_Premultiplied);
    const double viewUs = medianMicros(rounds, [&] {
        ConversationView view({});
        view.resize(344, 700);
        view.setMessages(session.messages);
        view.show();
        QCoreApplication::sendPostedEvents();
        QPainter painter(&canvas);
        view.render(&painter);
    });
    const double viewMs = viewUs / 1000;

    std::printf("conversation of %lld messages, %lld kB of answers\n", qlonglong(session.messages.size()),
                qlonglong(answerBytes / 1024));
    std::printf("decoded record to laid out and painted: %.2f ms (goal <= 50 ms, ratio %.3f, %s)\n", viewMs,
                viewMs / 50, bench::verdict(viewMs <= 50));
    std::printf("markdown pass: %.1f MB/s (goal >= 50 MB/s, ratio %.3f, %s)\n", mbPerSecond, 50 / mbPerSecond,
                bench::verdict(mbPerSecond >= 50));
    std::printf("64 kB line of unclosed marks: %.2f ms (goal <= 16 ms, ratio %.3f, %s)\n", unclosedMs, unclosedMs / 16,
                bench::verdict(unclosedMs <= 16));
    return bench::exitCode();
}

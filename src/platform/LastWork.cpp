/*
 * Starts every pending piece at once and waits for them under one shared time limit. Each piece
 * lowers a shared count and emits pieceEnded, which wakes run() to check the count again. A piece
 * that outlasts the limit isn't cancelled.
 */
#include "platform/LastWork.h"

#include "platform/Detached.h"
#include "platform/SignalOrGone.h"

#include <QDeadlineTimer>
#include <exception>
#include <memory>

namespace {
// One piece to its end; the count is shared so a piece that outlasts the wait touches nothing but it.
QCoro::Task<void> runPiece(QCoro::Task<void> step, std::shared_ptr<int> left, QPointer<LastWork> work)
{
    // The failure is held back so that the count and the signal are dealt with first.
    std::exception_ptr failure;
    try {
        co_await step;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    --*left;
    if (work)
        Q_EMIT work->pieceEnded();
    if (failure)
        std::rethrow_exception(failure); // logged by detached()
}
} // namespace

void LastWork::add(QObject* context, Pending pending, Step step)
{
    // Pieces whose context has died are dropped here, so the list doesn't grow with them.
    std::erase_if(m_pieces, [](const Piece& piece) { return !piece.context; });
    m_pieces.push_back({context, std::move(pending), std::move(step)});
}

bool LastWork::pending() const
{
    for (const Piece& piece : m_pieces)
        if (piece.context && piece.pending())
            return true;
    return false;
}

QCoro::Task<void> LastWork::run()
{
    QPointer<LastWork> self(this);
    auto left = std::make_shared<int>(0);
    // A copy, because a step may call add() and change m_pieces during the loop.
    const std::vector<Piece> pieces = m_pieces;
    for (const Piece& piece : pieces) {
        if (!piece.context || !piece.pending())
            continue;
        // Counted before the start, as a piece may finish within the call.
        ++*left;
        detached(piece.context, runPiece(piece.step(), left, self), "last work before the session ends");
    }
    const QDeadlineTimer deadline(m_limit);
    while (self && *left > 0 && !deadline.hasExpired()) {
        SignalOrGone<LastWork> ended(this, &LastWork::pieceEnded,
                                     std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime())));
        co_await ended;
    }
}

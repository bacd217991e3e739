#include "world/hint_search.h"

#include <new>
#include <system_error>

HintSearch::HintSearch(Ether ether, Par par, HintQuestion question)
    : m_ether(std::move(ether)), m_par(std::move(par)), m_question(std::move(question)) {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the hint is worked out here, late but whole.
        run();
    }
}

HintSearch::~HintSearch() {
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<Hint> HintSearch::take() {
    if (!m_done.load(std::memory_order_acquire))
        return std::nullopt;
    return m_hint;
}

void HintSearch::run() noexcept {
    try {
        m_hint = work_out_hint(std::move(m_ether), &m_par, m_question, kHintBudget, &m_stop);
    } catch (const std::bad_alloc&) {
        // The search's memory could not be had: as a maze too large for it.
        m_hint = Hint{HintKind::TooLarge};
    }
    m_done.store(true, std::memory_order_release);
}

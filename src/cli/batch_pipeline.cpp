// The ring of batches between the reading thread and the workers.
#include "cli/batch_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace cli {
namespace {

constexpr std::size_t kBatchesPerWorker = 3;
// Batches waiting unclaimed before an idle worker is woken for them.
constexpr std::size_t kWakeDepth = 2;
// Batches after the next to write that the reading thread waits for when it must wait.
constexpr std::size_t kWriteAhead = 4;

std::size_t RunInline(const BatchSteps& steps) {
    Batch batch;
    std::size_t rows = 0;
    while (steps.read(batch)) {
        steps.convert(batch);
        batch.first_index = rows;
        rows += batch.RowCount();
        steps.render(batch);
        steps.write(batch);
    }
    return rows;
}

// Where a slot's batch is on its way; each stage is left by one thread only, so the batch itself
// needs no lock: the reading thread fills a free slot, a worker converts it, whoever numbers it
// (under the numbering lock) lets its worker render it, and the reading thread writes it. (The
// slot's lock is only what its waiters sleep on.)
enum class SlotStage : std::uint32_t {
    ssFree,      // written (or never used): the reading thread may fill it
    ssRead,      // read: the next worker to claim its number converts it
    ssConverted, // rows made, waiting for its first index
    ssNumbered,  // first index given: its worker may render it
    ssRendered,  // bytes made: the reading thread may write it
};

// The shared state of one run. Batch numbers grow without end; batch n lives in ring slot
// n % ring size. Every wait is on the one stage a thread needs, so a finished step wakes
// only the thread waiting for it (a wake-up costs more than a batch's numbering).
class Ring {
public:
    Ring(const BatchSteps& steps, std::size_t slots) : steps_(steps), slots_(slots) {}

    std::size_t Run(std::size_t threads) {
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < threads; ++i)
            workers.emplace_back([this] { Work(); });
        std::size_t read = 0;
        for (;; ++read) {
            if (read >= slots_.size())
                WriteDone(read - slots_.size());
            Slot& slot = slots_[read % slots_.size()];
            if (!steps_.read(slot.batch))
                break;
            slot.stage.store(SlotStage::ssRead, std::memory_order_relaxed);
            Publish(read + 1);
        }
        for (std::size_t next = read >= slots_.size() ? read - slots_.size() + 1 : 0; next < read;
             ++next)
            WriteDone(next);
        {
            std::lock_guard lock(idle_mutex_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (auto& worker : workers)
            worker.join();
        return numbered_rows_;
    }

private:
    // A thread that waits for a slot's stage counts itself among its waiters before it looks
    // at the stage once more and sleeps; one that changes the stage wakes them only when it sees
    // one, so a step nobody waits for costs no system call. (Not atomic wait and notify: where
    // they are built on a lock and a condition instead of a futex, as on Windows, a wake-up
    // could be lost.)
    struct Slot {
        Batch batch;
        std::atomic<SlotStage> stage{SlotStage::ssFree};
        std::atomic<int> waiters{0};
        std::mutex mutex;
        std::condition_variable changed;
    };

    static void AwaitStage(Slot& slot, SlotStage stage) {
        if (slot.stage.load(std::memory_order_acquire) == stage)
            return;
        std::unique_lock lock(slot.mutex);
        slot.waiters.fetch_add(1, std::memory_order_seq_cst);
        slot.changed.wait(lock,
                          [&] { return slot.stage.load(std::memory_order_seq_cst) == stage; });
        slot.waiters.fetch_sub(1, std::memory_order_relaxed);
    }
    static void EnterStage(Slot& slot, SlotStage stage) {
        slot.stage.store(stage, std::memory_order_seq_cst);
        if (slot.waiters.load(std::memory_order_seq_cst) > 0) {
            { std::lock_guard lock(slot.mutex); }
            slot.changed.notify_all();
        }
    }

    // Makes batches below `read` available. An idle worker is woken only when work waits
    // behind the busy ones: while the reading thread is the slower side a few workers keep up
    // with it, and the others sleep instead of being woken for every batch.
    void Publish(std::size_t read) {
        read_.store(read, std::memory_order_seq_cst);
        if (idle_.load(std::memory_order_seq_cst) > 0 &&
            read - claimed_.load(std::memory_order_relaxed) >= kWakeDepth)
            WakeWorkers(1);
    }
    void WakeWorkers(std::size_t count) {
        { std::lock_guard lock(idle_mutex_); }
        for (std::size_t i = 0; i < count; ++i)
            work_ready_.notify_one();
    }

    // Waits until batch n is rendered, then writes it and frees its slot. When it must sleep,
    // it first wakes an idle worker for each batch left unclaimed (so what it waits on never
    // waits for them), and it sleeps until a few batches after n are rendered too: batches
    // end about in order, so it then writes them one after the other instead of being woken
    // for each.
    void WriteDone(std::size_t n) {
        Slot& slot = slots_[n % slots_.size()];
        if (slot.stage.load(std::memory_order_acquire) != SlotStage::ssRendered) {
            const std::size_t read = read_.load(std::memory_order_relaxed);
            const std::size_t unclaimed = read - claimed_.load(std::memory_order_relaxed);
            if (const std::size_t idle = idle_.load(std::memory_order_seq_cst);
                idle > 0 && unclaimed > 0)
                WakeWorkers(std::min(idle, unclaimed));
            AwaitStage(slots_[std::min(n + kWriteAhead, read - 1) % slots_.size()],
                       SlotStage::ssRendered);
        }
        AwaitStage(slot, SlotStage::ssRendered);
        if (!steps_.render_reads_first_index) {
            // Numbered here, in order, on the one thread that writes.
            slot.batch.first_index = numbered_rows_;
            numbered_rows_ += slot.batch.RowCount();
        }
        steps_.write(slot.batch);
        slot.stage.store(SlotStage::ssFree, std::memory_order_relaxed);
    }

    // Claims the next batch read and not yet claimed, sleeping while there is none. Answers
    // false once the input has ended.
    bool Claim(std::size_t& n) {
        for (;;) {
            n = claimed_.load(std::memory_order_relaxed);
            while (n < read_.load(std::memory_order_acquire))
                if (claimed_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
                    return true;
            std::unique_lock lock(idle_mutex_);
            idle_.fetch_add(1, std::memory_order_seq_cst);
            work_ready_.wait(lock, [&] {
                return stopping_ || claimed_.load(std::memory_order_relaxed) <
                                        read_.load(std::memory_order_seq_cst);
            });
            idle_.fetch_sub(1, std::memory_order_relaxed);
            if (stopping_ &&
                claimed_.load(std::memory_order_relaxed) >= read_.load(std::memory_order_acquire))
                return false;
        }
    }

    void Work() {
        std::size_t n;
        while (Claim(n)) {
            Slot& slot = slots_[n % slots_.size()];
            steps_.convert(slot.batch);
            if (steps_.render_reads_first_index) {
                slot.stage.store(SlotStage::ssConverted, std::memory_order_release);
                NumberConvertedBatches();
                AwaitStage(slot, SlotStage::ssNumbered);
            }
            steps_.render(slot.batch);
            EnterStage(slot, SlotStage::ssRendered);
        }
    }

    // Gives first indices to the converted batches that follow the numbered ones, in order.
    // The slot of the batch to number next holds that batch or one already numbered and not
    // yet written (never converted): a slot is refilled only after its batch was written.
    void NumberConvertedBatches() {
        std::lock_guard lock(numbering_mutex_);
        for (;;) {
            Slot& slot = slots_[numbered_ % slots_.size()];
            if (slot.stage.load(std::memory_order_acquire) != SlotStage::ssConverted)
                break;
            slot.batch.first_index = numbered_rows_;
            numbered_rows_ += slot.batch.RowCount();
            ++numbered_;
            EnterStage(slot, SlotStage::ssNumbered);
        }
    }

    const BatchSteps& steps_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> read_{0};    // batches below this number are read
    std::atomic<std::size_t> claimed_{0}; // and below this one taken by a worker
    std::atomic<std::size_t> idle_{0};    // workers asleep or about to sleep
    std::mutex idle_mutex_;               // guards stopping_; the idle workers sleep on it
    std::condition_variable work_ready_;
    bool stopping_ = false;
    // Guards numbered_ and numbered_rows_ (the writing thread's own when render does not read
    // first_index).
    std::mutex numbering_mutex_;
    std::size_t numbered_ = 0; // batches below this number have their first index
    std::size_t numbered_rows_ = 0;
};

} // namespace

std::size_t SuggestedWorkers(std::size_t most) {
    const std::size_t cores = std::thread::hardware_concurrency();
    return std::min(most, cores > 1 ? cores - 1 : 0);
}

std::size_t RunBatches(const BatchSteps& steps, std::size_t threads) {
    if (threads == 0)
        return RunInline(steps);
    Ring ring(steps, threads * kBatchesPerWorker);
    return ring.Run(threads);
}

} // namespace cli

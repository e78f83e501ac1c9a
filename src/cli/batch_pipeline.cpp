// The ring of batches between the reading thread and the workers.
#include "cli/batch_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cli {
namespace {

constexpr std::size_t kBatchesPerWorker = 3;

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

// The shared state of one run. Batch numbers grow without end; batch n lives in ring slot
// n % ring size.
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
            std::lock_guard lock(mutex_);
            slot.converted = slot.rendered = false;
            queue_.push_back(read);
            work_ready_.notify_one();
        }
        for (std::size_t next = read >= slots_.size() ? read - slots_.size() + 1 : 0; next < read;
             ++next)
            WriteDone(next);
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (auto& worker : workers)
            worker.join();
        return numbered_rows_;
    }

private:
    struct Slot {
        Batch batch;
        bool converted = false;
        bool rendered = false;
    };

    // Waits until batch n is rendered, then writes it.
    void WriteDone(std::size_t n) {
        Slot& slot = slots_[n % slots_.size()];
        {
            std::unique_lock lock(mutex_);
            rendered_.wait(lock, [&] { return slot.rendered; });
        }
        steps_.write(slot.batch);
    }

    void Work() {
        for (;;) {
            std::size_t n;
            {
                std::unique_lock lock(mutex_);
                work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                n = queue_.front();
                queue_.pop_front();
            }
            Slot& slot = slots_[n % slots_.size()];
            steps_.convert(slot.batch);
            {
                std::unique_lock lock(mutex_);
                slot.converted = true;
                NumberConvertedBatches();
                numbering_.wait(lock, [&] { return numbered_ > n; });
            }
            steps_.render(slot.batch);
            {
                std::lock_guard lock(mutex_);
                slot.rendered = true;
            }
            rendered_.notify_all();
        }
    }

    // Gives first indices to the converted batches that follow the numbered ones, in order.
    // Runs with the lock held. A slot holds the batch to number next or one already numbered
    // (whose flag is clear): a slot is refilled only after its batch was written.
    void NumberConvertedBatches() {
        bool advanced = false;
        for (;;) {
            Slot& slot = slots_[numbered_ % slots_.size()];
            if (!slot.converted)
                break;
            slot.batch.first_index = numbered_rows_;
            numbered_rows_ += slot.batch.RowCount();
            slot.converted = false;
            ++numbered_;
            advanced = true;
        }
        if (advanced)
            numbering_.notify_all();
    }

    const BatchSteps& steps_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable numbering_;
    std::condition_variable rendered_;
    std::deque<std::size_t> queue_;
    std::size_t numbered_ = 0; // batches below this number have their first index
    std::size_t numbered_rows_ = 0;
    bool stopping_ = false;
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

#include "platform/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace rt {

namespace {

// Threads that wait for parts to run. Made when first needed and kept until the program ends: a
// new thread costs as much as a tenth of the work it would share.
class Workers
{
public:
    static Workers &instance()
    {
        static Workers *workers = new Workers;   // never destroyed: its threads wait until the end
        return *workers;
    }

    void run(int parts, const std::function<void(int)> &part)
    {
        std::unique_lock<std::mutex> serial(m_serial, std::defer_lock);
        if (t_inPart || !serial.try_lock()) {
            for (int p = 0; p < parts; ++p)
                part(p);
            return;
        }
        t_inPart = true;
        std::unique_lock<std::mutex> lock(m_lock);
        const int threads = std::min(parts, int(std::min(8u, std::max(1u, std::thread::hardware_concurrency()))));
        while (int(m_threads.size()) < threads - 1) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
                break;   // no thread to spare: the calling one takes more parts
            }
        }
        m_part = &part;
        m_parts = parts;
        m_next = 0;
        m_finished = 0;
        m_wake.notify_all();
        while (m_next < m_parts) {
            const int p = m_next++;
            lock.unlock();
            part(p);
            lock.lock();
            ++m_finished;
        }
        m_done.wait(lock, [this] { return m_finished == m_parts; });
        m_part = nullptr;
        t_inPart = false;
    }

private:
    void work()
    {
        t_inPart = true;
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_part && m_next < m_parts; });
            const int p = m_next++;
            const std::function<void(int)> *part = m_part;
            lock.unlock();
            (*part)(p);
            lock.lock();
            if (++m_finished == m_parts)
                m_done.notify_all();
        }
    }

    std::mutex m_serial;   // one caller at a time
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(int)> *m_part = nullptr;
    int m_parts = 0;
    int m_next = 0;
    int m_finished = 0;
    static thread_local bool t_inPart;   // this thread runs a part: parts it asks for run on it
};

thread_local bool Workers::t_inPart = false;

} // namespace

void runParts(int parts, const std::function<void(int)> &part)
{
    if (parts <= 1) {
        if (parts == 1)
            part(0);
        return;
    }
    Workers::instance().run(parts, part);
}

} // namespace rt

/*
 * Runs one io_context on a thread of its own, from construction until the destructor stops the
 * loop and joins.
 */
#include "engine/net/NetworkThread.h"

#include "engine/core/Log.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <thread>

namespace engine {

struct NetworkThread::Impl {
    boost::asio::io_context context{1};
    // Without this guard run() would return as soon as nothing is pending, and the thread would
    // end before the first request.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{context.get_executor()};
    std::thread thread;
};

NetworkThread::NetworkThread() : _impl(std::make_unique<Impl>()) {
    _impl->thread = std::thread([impl = _impl.get()] {
        for (;;) {
            try {
                impl->context.run();
                return;
            } catch (const std::exception& error) {
                // A handler that throws must not take the game down; the loop goes on.
                Log::Error(std::string("network: unexpected error on the I/O thread: ") + error.what());
            }
        }
    });
}

NetworkThread::~NetworkThread() {
    _impl->work.reset();
    // stop() makes run() return with operations still pending; the join keeps Impl alive until the
    // thread is done with its raw pointer.
    _impl->context.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

boost::asio::io_context& NetworkThread::Context() { return _impl->context; }

bool NetworkThread::OnThisThread() const { return std::this_thread::get_id() == _impl->thread.get_id(); }

} // namespace engine

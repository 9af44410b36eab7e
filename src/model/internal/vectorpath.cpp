#include "vectorpath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

VectorPath initialPath()
{
    // Lets a machine with wide vectors run everything the way a plain
    // x86-64 does, to check that path without other hardware.
    const char* wanted = std::getenv("ORMIQUENT_VECTOR_PATH");
    if (wanted != nullptr && std::strcmp(wanted, "plain") == 0)
        return VectorPath::Plain;
    return vectorPathSupported(VectorPath::Avx2) ? VectorPath::Avx2 : VectorPath::Plain;
}

std::atomic<VectorPath>& currentPath()
{
    static std::atomic<VectorPath> path{initialPath()};
    return path;
}

} // namespace

bool vectorPathSupported(VectorPath path)
{
    if (path == VectorPath::Plain)
        return true;
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

VectorPath activeVectorPath()
{
    return currentPath().load(std::memory_order_relaxed);
}

bool selectVectorPath(VectorPath path)
{
    if (!vectorPathSupported(path))
        return false;
    currentPath().store(path, std::memory_order_relaxed);
    return true;
}

const char* vectorPathName(VectorPath path)
{
    return path == VectorPath::Avx2 ? "avx2" : "plain";
}

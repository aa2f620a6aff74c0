// readfresh: the peer of a whole-process open that keeps what it reads. It reads FILE in 1 MB reads into memory
// it allocates for each read and keeps until it exits, as any program holding a document in memory must, and
// prints the number of bytes read. It uses nothing beyond libc, so its start costs nothing of ours.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: readfresh FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    constexpr ssize_t kChunk = 1 << 20;
    long long total = 0;
    for (;;) {
        char *chunk = static_cast<char *>(std::malloc(kChunk)); // kept: the bytes stay in memory as a document's do
        if (!chunk)
            return 1;
        ssize_t got = 0, n;
        while (got < kChunk && (n = ::read(fd, chunk + got, static_cast<std::size_t>(kChunk - got))) > 0)
            got += n;
        total += got;
        if (got < kChunk)
            break;
    }
    ::close(fd);
    std::printf("%lld\n", total);
    return 0;
}

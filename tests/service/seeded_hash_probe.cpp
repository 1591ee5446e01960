// Prints the store's hash code of each argument, one per line, as this process's key gives it.
#include <cstdio>

#include "db/seeded_hash.hpp"

int main(int argc, char** argv) {
    const service::db::SeededHash hash;
    for (int i = 1; i < argc; ++i) {
        std::printf("%zx\n", hash(argv[i]));
    }
    return 0;
}

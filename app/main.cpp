/*
 * Starts the application through RunWatchedQEL and returns its exit code.
 */
#include "app/Watcher.h"

int main(int argc, char** argv)
{
    return RunWatchedQEL(argc, argv);
}

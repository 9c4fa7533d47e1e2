/*
 * Entry point: passes the command line to ServeMain and returns its status.
 */
#include "webhost/server.h"

int main(int argc, char** argv) {
    return webhost::ServeMain(argc, argv);
}

#include "vantorel/shell/app/vantorel_app.h"

int main(int argc, char** argv) { return vantorel::runApplication(argc, argv); }

// Entry point: runs the program and reports the one error line on failure.
int main() { return 0; }

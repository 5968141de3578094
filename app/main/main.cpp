// The program's entry point; the application shell fills it in.
int main() { return 0; }

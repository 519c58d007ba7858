// Placeholder entry point; start-up arrives with the engine frame.
int main() { return 0; }

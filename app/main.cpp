// hushbox entry point (filled in as the game lands).
int main() { return 0; }

// Linked with the whole of one game library and nothing but what its DEPS bring: building this program
// shows the library stands on its declared dependencies alone. Running it runs the library's static
// initialisers once.
int main() {
    return 0;
}

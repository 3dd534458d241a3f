// Placeholder translation unit so the core library has a body before the model lands.
namespace orvante {
const char* versionString() {
    return ORVANTE_VERSION;
}
} // namespace orvante

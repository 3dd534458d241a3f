# Warnings on everywhere, and the sanitizer switch, in one place.
add_library(orvante_warnings INTERFACE)
target_compile_options(orvante_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wformat=2)

if(ORVANTE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(ORVANTE_FUZZ)
    # Coverage feedback for the fuzzers from the whole core library.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

#!/bin/bash
# The source folders say what each file may touch: this fails when they stop saying the truth.
#   check-layout.sh SRC core       the platform's core includes nothing of SDL, the browser,
#                                  fontconfig or the OS, and no back end's header
#   check-layout.sh SRC cycles DIR...  no two classes (a .h/.cpp pair or a lone header) in
#                                  these folders of SRC include each other, even round about
#   check-layout.sh SRC below DIR UPPER...  no file in DIR (or its subfolders) includes one from
#                                  the UPPER folders
set -u
src=$1 what=$2
shift 2
cd "$src" || exit 2

if [ "$what" = core ]; then
    bad=$(grep -Hn '^[[:space:]]*#[[:space:]]*include' platform/core/* |
        grep -E '<(SDL[^>]*|emscripten[^>]*|fontconfig/[^>]*|unistd\.h|fcntl\.h|dirent\.h|sys/[^>]*|windows\.h|malloc\.h|dlfcn\.h|pwd\.h|poll\.h|termios\.h|netinet/[^>]*|arpa/[^>]*|netdb\.h)>|"platform/(os|sdl|ttf|offscreen|web|baked)/|"(base|shell|title|match|objects|result|app|sim)/')
    if [ -n "$bad" ]; then
        echo "platform/core/ must not include these (SDL, browser, fontconfig, OS or a back end):"
        echo "$bad"
        exit 1
    fi
    exit 0
fi

if [ "$what" = cycles ]; then
    # One edge per include between two classes, named by path without the extension.
    edges=$(for f in $(find "$@" -name '*.h' -o -name '*.cpp' | sort); do
        from=${f%.*}
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" | while read -r inc; do
            [ -e "$inc" ] || continue
            to=${inc%.*}
            [ "$to" = "$from" ] || echo "$from $to"
        done
    done)
    if ! loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
        echo "classes that include each other:"
        echo "$loop" | sed -n 's/^tsort: \([^:]*\)$/  \1/p' | sort -u
        exit 1
    fi
    exit 0
fi

if [ "$what" = below ]; then
    dir=$1
    shift
    upper=$(IFS='|'; echo "$*")
    bad=$(grep -rHn '^[[:space:]]*#[[:space:]]*include' "$dir" | grep -E "\"($upper)/")
    if [ -n "$bad" ]; then
        echo "$dir/ lies below $*, and must not include from them:"
        echo "$bad"
        exit 1
    fi
    exit 0
fi

echo "usage: check-layout.sh SRC core | cycles DIR... | below DIR UPPER..." >&2
exit 2

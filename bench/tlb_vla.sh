#!/usr/bin/env bash
# Times `vantrel-tlb --vla` as a whole process over a CAD-sized object model: two generated
# type libraries of about 600 KB together (widl compiles them from generated IDL: 250 dual
# interfaces of 10 properties and 8 methods each, help strings, optional and [out]
# parameters, 3,493 distinct vla- names), as a CAD's application and database libraries
# are. Prints the libraries' sizes, the function count, and hyperfine's figures.
#
#   bench/tlb_vla.sh [BUILD_DIR] [--runs N]
#
# BUILD_DIR defaults to build/bench (the "bench" preset); it needs widl (mingw-w64-tools),
# libwine-dev's IDL files, Wine's stdole2.tlb and hyperfine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
runs=30
while (($#)); do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
tlb="$build/tools/tlb/vantrel-tlb"
[ -x "$tlb" ] || { echo "missing $tlb: build the tools first" >&2; exit 1; }
widl="$(command -v widl || command -v x86_64-w64-mingw32-widl)"
wine_idl=/usr/include/wine/wine/windows
wine_lib=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One library's IDL: interfaces FIRST..LAST, each with its own and shared member names.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(37)
words = ["Layer", "Color", "Linetype", "Handle", "Owner", "Name", "Visible", "Length", "Area",
         "Center", "Radius", "Normal", "Thickness", "Elevation", "Scale", "Rotation", "Width",
         "Height", "Text", "Style", "Block", "Point", "Vertex", "Coordinate", "Offset", "Angle",
         "Material", "Plot", "Viewport", "Dimension", "Tolerance", "Hatch", "Pattern", "Table"]
verbs = ["Add", "Get", "Set", "Update", "Delete", "Copy", "Move", "Mirror", "Rotate", "Explode",
         "Highlight", "Intersect", "Offset", "Scale", "Transform", "Evaluate", "Insert", "Remove"]
types = ["long", "double", "BSTR", "VARIANT", "VARIANT_BOOL", "IDispatch*"]
def library(name, uuid_tail, first, last):
    out = ['import "oaidl.idl";',
           f'[uuid(5B3245BE-0D1A-4C2B-9F0E-{uuid_tail:012X}), version(24.0)]',
           f'library {name}', '{', '    importlib("stdole2.tlb");']
    for i in range(first, last):
        iface = f"IAcad{rng.choice(words)}{rng.choice(words)}{i}"
        out.append(f'    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-{0x100000 + i:012X}), dual, oleautomation,'
                   f' helpstring("The {iface} object")]')
        out.append(f'    interface {iface} : IDispatch {{')
        for p in range(10):
            prop = rng.choice(words) + (rng.choice(words) if rng.random() < 0.7 else "") + (str(i % 7) if p > 6 else "")
            t = rng.choice(types)
            out.append(f'        [id({0x100 + 2 * p}), propget, helpstring("Specifies the {prop} of the object")]'
                       f' HRESULT {prop}([out, retval] {t}* value);')
            if rng.random() < 0.6:
                out.append(f'        [id({0x100 + 2 * p}), propput] HRESULT {prop}([in] {t} value);')
        for m in range(8):
            method = rng.choice(verbs) + rng.choice(words) + (str(i % 11) if m > 5 else "")
            params = []
            for a in range(rng.randint(0, 5)):
                kind = rng.random()
                arg = f"{rng.choice(words)}{a}"
                if kind < 0.15:
                    params.append(f"[out] VARIANT* {arg}")
                elif kind < 0.3:
                    params.append(f"[in, optional] VARIANT {arg}")
                else:
                    params.append(f"[in] {rng.choice(types)} {arg}")
            if rng.random() < 0.5:
                params.append("[out, retval] IDispatch** result")
            out.append(f'        [id({0x200 + m}), helpstring("Performs {method} on the object")]'
                       f' HRESULT {method}({", ".join(params)});')
        out.append('    };')
    out.append('};')
    return "\n".join(out) + "\n"
open(f"{work}/axdb.idl", "w").write(library("AXDBLib", 0xA0, 0, 125))
open(f"{work}/acax.idl", "w").write(library("AutoCAD", 0xA1, 125, 250))
PY
for lib in axdb acax; do
  "$widl" -t -I"$wine_idl" -L"$wine_lib" -o "$work/$lib.tlb" "$work/$lib.idl" 2>/dev/null
done
echo "libraries: $(stat -c %s "$work/axdb.tlb") + $(stat -c %s "$work/acax.tlb") bytes"
"$tlb" --vla "$work/axdb.tlb" "$work/acax.tlb" >/dev/null
hyperfine -N -w 3 -r "$runs" "$tlb --vla $work/axdb.tlb $work/acax.tlb"

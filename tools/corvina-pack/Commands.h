#pragma once

// Subcommands of corvina-pack. Each gets its own arguments with argv[0] = its name
// and returns the process exit code.
namespace pack {

// lua SRC_DIR OUT.ab: packs every .lua file under SRC_DIR into a packed Lua bundle.
int PackLua(int argc, char** argv);

// content SAMPLE_DIR OUT_DIR: the application package and the content site of a game.
int PackContent(int argc, char** argv);

// bundles SRC OUT_DIR: asset bundles, manifests, asset indexes and file lists from a
// description (docs/asset-bundle.md).
int PackBundles(int argc, char** argv);

}  // namespace pack

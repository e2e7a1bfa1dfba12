#!/usr/bin/env python3
"""The release check's manifest reader against the manifest we ship and
against each fault it must catch, one changed declaration at a time."""
import importlib.machinery
import importlib.util
import sys
import unittest

TOP = sys.argv.pop(1)
loader = importlib.machinery.SourceFileLoader('check_manifest', f'{TOP}/scripts/check-manifest')
module_origin = importlib.util.spec_from_loader('check_manifest', loader)
check_manifest = importlib.util.module_from_spec(module_origin)
loader.exec_module(check_manifest)

with open(f'{TOP}/res/Application.manifest', 'rb') as f:
    SHIPPED = f.read()


class ManifestCheck(unittest.TestCase):
    def test_the_shipped_manifest_passes(self):
        check_manifest.check(SHIPPED)

    def test_each_fault_is_caught(self):
        faults = {
            'elevation': (b'asInvoker', b'requireAdministrator'),
            'highest available': (b'asInvoker', b'highestAvailable'),
            'ui access': (b'uiAccess="false"', b'uiAccess="true"'),
            'no Windows 7': (b'{35138b9a-5d96-4fbd-8e2d-a2440225f93a}', b'{00000000-0000-0000-0000-000000000000}'),
            'no Windows 8': (b'{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}', b'{00000000-0000-0000-0000-000000000000}'),
            'no Windows 8.1': (b'{1f676c76-80e1-4239-95bb-83d0f6d0da78}', b'{00000000-0000-0000-0000-000000000000}'),
            'no Windows 10': (b'{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}', b'{00000000-0000-0000-0000-000000000000}'),
            'old common controls': (b'version="6.0.0.0"', b'version="5.82.0.0"'),
            'wrong publisher key': (b'6595b64144ccf1df', b'0000000000000000'),
            'DPI unaware': (b'>true</dpiAware>', b'>false</dpiAware>'),
            'wrong namespace': (b'urn:schemas-microsoft-com:asm.v3', b'urn:example:asm'),
            'not XML': (b'</assembly>', b''),
        }
        for name, (old, new) in faults.items():
            with self.subTest(name):
                self.assertIn(old, SHIPPED)
                with self.assertRaises(check_manifest.Fault):
                    check_manifest.check(SHIPPED.replace(old, new))

    def test_a_program_without_resources_fails(self):
        # A PE header with an empty resource directory entry.
        image = bytearray(0x200)
        image[0:2] = b'MZ'
        image[0x3C:0x40] = (0x80).to_bytes(4, 'little')
        image[0x80:0x84] = b'PE\0\0'
        image[0x84 + 16:0x84 + 18] = (0xE0).to_bytes(2, 'little')  # optional header size
        image[0x98:0x9A] = (0x10B).to_bytes(2, 'little')  # PE32
        with self.assertRaises(check_manifest.Fault):
            check_manifest.manifests(bytes(image))


if __name__ == '__main__':
    unittest.main()

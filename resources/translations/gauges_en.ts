<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TestForm</name>
    <message>
        <source>音乐输入：</source>
        <translation>MUS-Input:</translation>
    </message>
    <message>
        <source>音乐模式：</source>
        <translation>MUS-Mode:</translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>AUX</translation>
    </message>
</context>
</TS>

// BasicSolidTransformedColor: screen shapes with a colour per vertex.
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = false; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTransparency < bool IsTransparent = true; > { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
